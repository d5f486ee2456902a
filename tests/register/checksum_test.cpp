// The index's CRC-32C: the instruction's path and the table's agree with
// each other on every length and alignment, and with the published check
// value; pieces chain into the whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "register/checksum.h"

namespace {

TEST(Checksum, Crc32cHasItsPublishedCheckValue) {
  EXPECT_EQ(checksum::Crc32cPortable(0, "123456789", 9), 0xE3069283u);
  EXPECT_EQ(checksum::Crc32c(0, "123456789", 9), 0xE3069283u);
  EXPECT_EQ(checksum::Crc32(0, "123456789", 9), 0xCBF43926u);  // zlib's, for format 1
}

TEST(Checksum, InstructionAndTableAgreeAndChain) {
  std::mt19937 random(7);
  std::string bytes(16384, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  // Sizes about the instruction's three stretches of 256 bytes summed at
  // once (768, and their multiples) too, and a register's block of records.
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size < 80; ++size) sizes.push_back(size);
  for (std::size_t size = 80; size < 4096; size += 997) sizes.push_back(size);
  for (const std::size_t lanes : {768, 1536, 6144, 15360}) {
    for (const std::size_t size : {lanes - 9, lanes - 1, lanes, lanes + 1, lanes + 7, lanes + 8, lanes + 255}) sizes.push_back(size);
  }
  for (std::size_t start = 0; start < 9; ++start) {
    for (const std::size_t size : sizes) {
      if (start + size > bytes.size()) continue;
      const char* at = bytes.data() + start;
      const std::uint32_t table = checksum::Crc32cPortable(0, at, size);
      if (checksum::HasCrc32cInstruction()) {
        ASSERT_EQ(checksum::Crc32cInstruction(0, at, size), table) << start << "+" << size;
      }
      ASSERT_EQ(checksum::Crc32c(0, at, size), table);
      const std::size_t half = size / 3;
      ASSERT_EQ(checksum::Crc32c(checksum::Crc32c(0, at, half), at + half, size - half), table);
    }
  }
}

}  // namespace
