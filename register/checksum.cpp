/*
 * Computes CRC-32C by table or by the SSE4.2 instruction, and CRC-32 through zlib. Crc32c calls
 * through a pointer set once at start-up, and both of its paths must give the same value for the
 * same bytes, since either may continue or check what the other summed. The tables are worked out
 * at compile time.
 */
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
    // The polynomial is reflected, so bits leave at the low end and the register shifts right.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? kCastagnoli : 0);
    tables[0][i] = crc;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    // Runs the previous table's entry through one more zero byte.
    for (std::size_t i = 0; i < 256; ++i) tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
  }
  return tables;
}
constexpr auto kTables = MakeTables();

// The instruction takes three cycles to give its result and can start one
// a cycle, so three stretches of kLane bytes are summed at once, each from
// its own start, and joined: a CRC register run on from `crc` over n zero
// bytes is linear in `crc`, a table per byte of it for each n used.
constexpr std::size_t kLane = 256;
using ShiftTable = std::array<std::array<std::uint32_t, 256>, 4>;
// Runs each of the 32 single-bit registers over the zero bytes, then makes every byte's entry as
// the XOR of its bits' results: table[1][3] is bits[8] ^ bits[9].
constexpr ShiftTable MakeShift(std::size_t zeros) {
  std::array<std::uint32_t, 32> bits{};
  for (int bit = 0; bit < 32; ++bit) {
    std::uint32_t crc = std::uint32_t{1} << bit;
    for (std::size_t i = 0; i < zeros; ++i) crc = (crc >> 8) ^ kTables[0][crc & 0xFF];
    bits[static_cast<std::size_t>(bit)] = crc;
  }
  ShiftTable table{};
  for (std::size_t k = 0; k < 4; ++k) {
    for (std::uint32_t b = 0; b < 256; ++b) {
      std::uint32_t value = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (b >> bit & 1) value ^= bits[8 * k + static_cast<std::size_t>(bit)];
      }
      table[k][b] = value;
    }
  }
  return table;
}
// Used only by the instruction's path, hence maybe_unused for builds without it.
[[maybe_unused]] constexpr ShiftTable kShiftLane = MakeShift(kLane);
[[maybe_unused]] constexpr ShiftTable kShiftTwoLanes = MakeShift(2 * kLane);
[[maybe_unused]] inline std::uint32_t Shifted(const ShiftTable& table, std::uint32_t crc) {
  return table[0][crc & 0xFF] ^ table[1][(crc >> 8) & 0xFF] ^ table[2][(crc >> 16) & 0xFF] ^ table[3][crc >> 24];
}

using Function = std::uint32_t (*)(std::uint32_t, const void*, std::size_t);
const Function kCrc32c = kFastPaths && HasCrc32cInstruction() ? &Crc32cInstruction : &Crc32cPortable;

}  // namespace

std::uint32_t Crc32c(std::uint32_t crc, const void* data, std::size_t size) { return kCrc32c(crc, data, size); }

std::uint32_t Crc32cPortable(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  // The complement here undoes the one at the return of the call before, so summing a file in
  // pieces equals summing it whole, and a size of 0 gives `crc` back.
  crc = ~crc;
  for (; size >= 8; size -= 8, at += 8) {
    std::uint32_t low, high;
    std::memcpy(&low, at, 4);
    std::memcpy(&high, at + 4, 4);
    low ^= crc;  // little-endian, as the index is
    // The first byte has seven more after it in the block and so takes table 7; the last has none
    // and takes table 0.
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

// The attribute allows SSE4.2 in this function alone, so the rest of the program still runs on
// processors without it; ask HasCrc32cInstruction before calling.
__attribute__((target("sse4.2"))) std::uint32_t Crc32cInstruction(std::uint32_t crc, const void* data,
                                                                 std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  std::uint64_t value = ~crc;
  // For 2005 bytes this loop runs twice (1536 bytes), the next takes 58 words (464), and the last
  // the 5 bytes left.
  for (; size >= 3 * kLane; size -= 3 * kLane, at += 3 * kLane) {
    // Only the first stretch carries the register so far; the other two start from zero, so that
    // XOR can join them.
    std::uint64_t second = 0, third = 0;
    for (std::size_t i = 0; i < kLane; i += 8) {
      std::uint64_t a, b, c;
      std::memcpy(&a, at + i, 8);
      std::memcpy(&b, at + kLane + i, 8);
      std::memcpy(&c, at + 2 * kLane + i, 8);
      value = _mm_crc32_u64(value, a);
      second = _mm_crc32_u64(second, b);
      third = _mm_crc32_u64(third, c);
    }
    // The first stretch is followed by two more and the second by one, so each is moved on by that
    // many bytes before the XOR. Swapping the tables would give a wrong sum.
    value = Shifted(kShiftTwoLanes, static_cast<std::uint32_t>(value)) ^
            Shifted(kShiftLane, static_cast<std::uint32_t>(second)) ^ static_cast<std::uint32_t>(third);
  }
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
// Keeps the name defined on other processors, as the choice of kCrc32c takes its address.
std::uint32_t Crc32cInstruction(std::uint32_t crc, const void* data, std::size_t size) {
  return Crc32cPortable(crc, data, size);
}
#endif

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* at = static_cast<const Bytef*>(data);
  while (size > 0) {
    // zlib takes its length as a uInt, which may be narrower than size_t, so larger data goes in
    // parts of at most 1 GiB: 3 GiB takes three calls, each continuing the last.
    const auto part = static_cast<uInt>(size < (1u << 30) ? size : (1u << 30));
    crc = static_cast<std::uint32_t>(crc32(crc, at, part));
    at += part;
    size -= part;
  }
  return crc;
}

}  // namespace checksum
