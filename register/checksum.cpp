#include "checksum.h"

#include "text/fast_paths.h"

#include <zlib.h>

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <nmmintrin.h>
#define PELINOR_HAS_CRC32_INSTRUCTION 1
#endif

namespace checksum {
namespace {

constexpr std::uint32_t kCastagnoli = 0x82F63B78;  // reflected

// Slicing by eight: table k gives a byte's effect k bytes further on.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeTables() {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? kCastagnoli : 0);
    tables[0][i] = crc;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t i = 0; i < 256; ++i) tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
  }
  return tables;
}
constexpr auto kTables = MakeTables();

using Function = std::uint32_t (*)(std::uint32_t, const void*, std::size_t);
const Function kCrc32c = kFastPaths && HasCrc32cInstruction() ? &Crc32cInstruction : &Crc32cPortable;

}  // namespace

std::uint32_t Crc32c(std::uint32_t crc, const void* data, std::size_t size) { return kCrc32c(crc, data, size); }

std::uint32_t Crc32cPortable(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (; size >= 8; size -= 8, at += 8) {
    std::uint32_t low, high;
    std::memcpy(&low, at, 4);
    std::memcpy(&high, at + 4, 4);
    low ^= crc;  // little-endian, as the index is
    crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^
          kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^ kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
  }
  for (; size > 0; --size) crc = (crc >> 8) ^ kTables[0][(crc ^ *at++) & 0xFF];
  return ~crc;
}

#ifdef PELINOR_HAS_CRC32_INSTRUCTION
bool HasCrc32cInstruction() {
  __builtin_cpu_init();  // it may be asked before the runtime's own constructors ran
  return __builtin_cpu_supports("sse4.2");
}

__attribute__((target("sse4.2"))) std::uint32_t Crc32cInstruction(std::uint32_t crc, const void* data,
                                                                 std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  std::uint64_t value = ~crc;
  for (; size >= 8; size -= 8, at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    value = _mm_crc32_u64(value, word);
  }
  auto crc32 = static_cast<std::uint32_t>(value);
  for (; size > 0; --size) crc32 = _mm_crc32_u8(crc32, *at++);
  return ~crc32;
}
#else
bool HasCrc32cInstruction() { return false; }
std::uint32_t Crc32cInstruction(std::uint32_t crc, const void* data, std::size_t size) {
  return Crc32cPortable(crc, data, size);
}
#endif

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* at = static_cast<const Bytef*>(data);
  while (size > 0) {
    const auto part = static_cast<uInt>(size < (1u << 30) ? size : (1u << 30));
    crc = static_cast<std::uint32_t>(crc32(crc, at, part));
    at += part;
    size -= part;
  }
  return crc;
}

}  // namespace checksum
