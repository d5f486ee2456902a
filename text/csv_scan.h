#pragma once

// CSV scanning's kernels: passing over field text to the next byte that
// matters, sixteen bytes at a time where the processor has SSE2, and the
// plain loops they must agree with (also what the fast ones finish with).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#if defined(__SSE2__) && !defined(PELINOR_PLAIN_PATHS)
#include <emmintrin.h>
#define PELINOR_SSE2_SCAN 1
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(_WIN32) && !defined(PELINOR_PLAIN_PATHS)
#include <immintrin.h>
#define PELINOR_AVX2_RECORDS 1
#endif

namespace csv_scan {

// The first separator, quote or line end (LF, or `cr`, which is LF where a
// lone CR ends no line) from `at` on, or `end`.
inline const char* NextSpecialPlain(const char* at, const char* end, char delimiter, char cr) {
  while (at < end && *at != delimiter && *at != '"' && *at != '\n' && *at != cr) ++at;
  return at;
}

inline const char* NextSpecial(const char* at, const char* end, char delimiter, char cr) {
#ifdef PELINOR_SSE2_SCAN
  const __m128i comma = _mm_set1_epi8(delimiter), quote = _mm_set1_epi8('"'), lf = _mm_set1_epi8('\n'),
                cr_unit = _mm_set1_epi8(cr);
  for (; end - at >= 16; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, quote)),
                                      _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr_unit)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return at + std::countr_zero(mask);
  }
#endif
  return NextSpecialPlain(at, end, delimiter, cr);
}

// Inside quotes only a quote or a line feed (counted) matters: separators
// there are text.
inline const char* NextQuotedSpecialPlain(const char* at, const char* end) {
  while (at < end && *at != '"' && *at != '\n') ++at;
  return at;
}

inline const char* NextQuotedSpecial(const char* at, const char* end) {
#ifdef PELINOR_SSE2_SCAN
  const __m128i quote = _mm_set1_epi8('"'), lf = _mm_set1_epi8('\n');
  for (; end - at >= 16; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, lf))));
    if (mask != 0) return at + std::countr_zero(mask);
  }
#endif
  return NextQuotedSpecialPlain(at, end);
}

// Whole records from bit masks, as simdjson reads JSON: over 64 bytes at a
// time, which bytes are quotes, separators and line feeds, and from the
// quotes by a prefix XOR which bytes lie inside quotes; the separators and
// LFs outside them end the fields and the record. Only a well-formed record
// is taken so: each quote opens a field, closes it (then a separator, the
// LF, or a CR before either follows) or is doubled inside it. Anything else
// is left to the unit loop, which judges it.
struct Structure {
  std::uint64_t quotes = 0, separators = 0, lfs = 0, crs = 0;
};

// The fields of a record that separators end, in bytes from its start, as
// Record::fields holds them, and where the last field starts.
struct Separators {
  static constexpr std::size_t kMost = 256;  // a record with more goes to the unit loop
  using Field = std::pair<std::uint32_t, std::uint32_t>;
  Field fields[kMost + 4];  // room for four written at a time past the last
  std::size_t count = 0;
  std::uint32_t last_from = 0;
};

// `size` bytes from `at` (at most 64), a byte at a time: the reference.
inline Structure StructurePlain(const char* at, std::size_t size, char delimiter) {
  Structure s;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (at[i] == '"') s.quotes |= bit;
    else if (at[i] == delimiter) s.separators |= bit;
    else if (at[i] == '\n') s.lfs |= bit;
    else if (at[i] == '\r') s.crs |= bit;
  }
  return s;
}

inline Structure StructureOf(const char* at, std::size_t size, char delimiter) {
#ifdef PELINOR_SSE2_SCAN
  if (size == 64) {
    const __m128i quote = _mm_set1_epi8('"'), comma = _mm_set1_epi8(delimiter), lf = _mm_set1_epi8('\n'),
                  cr = _mm_set1_epi8('\r');
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32));
    const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48));
    // Each unit's 64 bits, the four parts' in turn (written out: the shifts
    // stay constants).
    const auto mask = [&](__m128i unit) {
      const auto bits = [&](__m128i part) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(part, unit))));
      };
      return bits(b0) | bits(b1) << 16 | bits(b2) << 32 | bits(b3) << 48;
    };
    return {mask(quote), mask(comma), mask(lf), mask(cr)};
  }
#endif
  return StructurePlain(at, size, delimiter);
}

// Each bit the XOR of itself and all below it: set inside quotes (the
// opening quote included, the closing one not).
constexpr std::uint64_t PrefixXor(std::uint64_t bits) {
  bits ^= bits << 1;
  bits ^= bits << 2;
  bits ^= bits << 4;
  bits ^= bits << 8;
  bits ^= bits << 16;
  bits ^= bits << 32;
  return bits;
}

// TakeRecord, with the masks by SSE2 (sse2::TakeRecord) and, where the
// processor has it, AVX2 with the bit instructions that came with it
// (avx2::TakeRecord: a carry-less multiply for the prefix XOR, popcount and
// trailing zero counts) or AVX-512 (avx512::TakeRecord); neither in the
// Windows build, whose compilers here do not align the stack for 32- and
// 64-byte values they spill.
namespace sse2 {
inline constexpr bool kBitInstructions = false;
constexpr std::uint64_t PrefixXorOf(std::uint64_t bits) { return PrefixXor(bits); }
#include "csv_record.inc"
}  // namespace sse2

#ifdef PELINOR_AVX2_RECORDS
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt,pclmul")
namespace avx2 {

inline constexpr bool kBitInstructions = true;

// The carry-less product with all ones: each bit the XOR of those below.
inline std::uint64_t PrefixXorOf(std::uint64_t bits) {
  const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

inline Structure StructureOf(const char* at, std::size_t size, char delimiter) {
  if (size != 64) return StructurePlain(at, size, delimiter);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
  const __m256i quote = _mm256_set1_epi8('"'), comma = _mm256_set1_epi8(delimiter), lf = _mm256_set1_epi8('\n'),
                cr = _mm256_set1_epi8('\r');
  Structure s;
  s.quotes = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, quote))) |
             std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, quote)))} << 32;
  s.separators = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, comma))) |
                 std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, comma)))} << 32;
  s.lfs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
          std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))} << 32;
  s.crs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr))) |
          std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)))} << 32;
  return s;
}

#include "csv_record.inc"

}  // namespace avx2
#pragma GCC pop_options

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") &&
                          __builtin_cpu_supports("pclmul");
  return has;
}

// The same with AVX-512's byte compares, which give each mask of a window
// whole in one instruction.
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx2,bmi,bmi2,popcnt,pclmul")
namespace avx512 {

inline constexpr bool kBitInstructions = true;

inline std::uint64_t PrefixXorOf(std::uint64_t bits) { return avx2::PrefixXorOf(bits); }

inline Structure StructureOf(const char* at, std::size_t size, char delimiter) {
  if (size != 64) return StructurePlain(at, size, delimiter);
  const __m512i block = _mm512_loadu_si512(at);
  return {_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('"')), _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(delimiter)),
          _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\n')), _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\r'))};
}

#include "csv_record.inc"

}  // namespace avx512
#pragma GCC pop_options

inline bool HasAvx512() {
  static const bool has = HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}
#endif

}  // namespace csv_scan
