// The index's CRC-32C: the instruction's path and the table's agree with
// each other on every length and alignment, and with the published check
// value; pieces chain into the whole.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "register/checksum.h"

namespace {

TEST(Checksum, Crc32cHasItsPublishedCheckValue) {
  EXPECT_EQ(checksum::Crc32cPortable(0, "123456789", 9), 0xE3069283u);
  EXPECT_EQ(checksum::Crc32c(0, "123456789", 9), 0xE3069283u);
  EXPECT_EQ(checksum::Crc32(0, "123456789", 9), 0xCBF43926u);  // zlib's, for format 1
}

TEST(Checksum, InstructionAndTableAgreeAndChain) {
  std::mt19937 random(7);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  for (std::size_t start = 0; start < 9; ++start) {
    for (std::size_t size = 0; start + size <= bytes.size(); size += size < 80 ? 1 : 997) {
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
