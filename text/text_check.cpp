#include "text_check.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "cp932_table.h"
#include "fast_paths.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(PELINOR_PLAIN_PATHS)
#include <immintrin.h>
#define PELINOR_SSSE3_UTF8 1
#endif

namespace text_check {

namespace {

// Skips ASCII eight bytes at a time.
const unsigned char* SkipAsciiPlain(const unsigned char* at, const unsigned char* end) {
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if ((word & 0x8080808080808080) != 0) break;
  }
  while (at < end && *at < 0x80) ++at;
  return at;
}

// Per lead byte: the sequence's length (0: not a lead byte) and the range
// of the byte after it, which rules out overlong forms, surrogates and
// values past U+10FFFF.
struct Utf8Lead {
  std::uint8_t length, low, high;
};

constexpr std::array<Utf8Lead, 256> MakeUtf8Leads() {
  std::array<Utf8Lead, 256> leads{};
  for (unsigned b = 0; b < 256; ++b) {
    Utf8Lead lead{0, 0x80, 0xBF};
    if (b >= 0xC2 && b <= 0xDF) lead.length = 2;
    if (b >= 0xE0 && b <= 0xEF) lead.length = 3;
    if (b >= 0xF0 && b <= 0xF4) lead.length = 4;
    if (b == 0xE0) lead.low = 0xA0;
    if (b == 0xED) lead.high = 0x9F;
    if (b == 0xF0) lead.low = 0x90;
    if (b == 0xF4) lead.high = 0x8F;
    leads[b] = lead;
  }
  return leads;
}

constexpr std::array<Utf8Lead, 256> kUtf8Leads = MakeUtf8Leads();

}  // namespace

bool ValidUtf8Plain(const unsigned char* at, const unsigned char* end) {
  while ((at = SkipAsciiPlain(at, end)) < end) {
    do {
      const Utf8Lead lead = kUtf8Leads[*at];
      if (lead.length == 0 || end - at < lead.length || at[1] < lead.low || at[1] > lead.high) return false;
      if (lead.length >= 3 && (at[2] & 0xC0) != 0x80) return false;
      if (lead.length == 4 && (at[3] & 0xC0) != 0x80) return false;
      at += lead.length;
    } while (at < end && *at >= 0x80);
  }
  return true;
}

#ifdef PELINOR_SSSE3_UTF8
namespace {

// Each byte and the one before it are looked up by three nibbles; a bit
// set in all three names a fault of the pair. What a lead byte asks of the
// second and third bytes after it is checked apart from the tables.
constexpr std::uint8_t kTooShort = 1 << 0;   // a lead or ASCII, then a continuation missing
constexpr std::uint8_t kTooLong = 1 << 1;    // ASCII, then a continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;  // E0 80-9F
constexpr std::uint8_t kTooLarge = 1 << 3;   // F4 90-BF, F5-FF
constexpr std::uint8_t kSurrogate = 1 << 4;  // ED A0-BF
constexpr std::uint8_t kOverlong2 = 1 << 5;  // C0-C1
constexpr std::uint8_t kTooLarge1000 = 1 << 6;  // F5-FF 80-8F
constexpr std::uint8_t kOverlong4 = 1 << 6;  // F0 80-8F
constexpr std::uint8_t kTwoConts = 1 << 7;   // a continuation after a continuation (allowed where a lead asks)
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

[[gnu::always_inline]] __attribute__((target("ssse3"))) inline __m128i Table(std::uint8_t v0, std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                                     std::uint8_t v4, std::uint8_t v5, std::uint8_t v6, std::uint8_t v7,
                                                     std::uint8_t v8, std::uint8_t v9, std::uint8_t v10, std::uint8_t v11,
                                                     std::uint8_t v12, std::uint8_t v13, std::uint8_t v14, std::uint8_t v15) {
  return _mm_setr_epi8(static_cast<char>(v0), static_cast<char>(v1), static_cast<char>(v2), static_cast<char>(v3),
                       static_cast<char>(v4), static_cast<char>(v5), static_cast<char>(v6), static_cast<char>(v7),
                       static_cast<char>(v8), static_cast<char>(v9), static_cast<char>(v10), static_cast<char>(v11),
                       static_cast<char>(v12), static_cast<char>(v13), static_cast<char>(v14), static_cast<char>(v15));
}

struct Utf8Tables {
  __m128i byte1_high, byte1_low, byte2_high, incomplete_limit;
};

[[gnu::always_inline]] __attribute__((target("ssse3"))) inline Utf8Tables MakeTables() {
  constexpr std::uint8_t kLarge = kTooLarge | kTooLarge1000;
  return {
      Table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // 0___
            kTwoConts, kTwoConts, kTwoConts, kTwoConts,                                        // 10__
            kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,            // 1100 1101 1110
            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),                               // 1111
      Table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
            kCarry | kLarge, kCarry | kLarge, kCarry | kLarge, kCarry | kLarge, kCarry | kLarge, kCarry | kLarge,
            kCarry | kLarge, kCarry | kLarge, kCarry | kLarge | kSurrogate, kCarry | kLarge, kCarry | kLarge),
      Table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
            kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,  // 1000
            kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,                   // 1001
            kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // 1010
            kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // 1011
            kTooShort, kTooShort, kTooShort, kTooShort),                                    // 11__
      // A block that ends in a lead byte whose sequence it cannot hold.
      Table(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1),
  };
}

// The faults of `block`, given the block before it.
[[gnu::always_inline]] __attribute__((target("ssse3"))) inline __m128i Faults(const Utf8Tables& t, __m128i block, __m128i previous) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i prev1 = _mm_alignr_epi8(block, previous, 15);
  const __m128i high1 = _mm_shuffle_epi8(t.byte1_high, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble));
  const __m128i low1 = _mm_shuffle_epi8(t.byte1_low, _mm_and_si128(prev1, nibble));
  const __m128i high2 = _mm_shuffle_epi8(t.byte2_high, _mm_and_si128(_mm_srli_epi16(block, 4), nibble));
  const __m128i special = _mm_and_si128(_mm_and_si128(high1, low1), high2);
  // The third and fourth bytes of a sequence must be continuations: where
  // the byte two back is E0 or above, or three back F0 or above.
  const __m128i prev2 = _mm_alignr_epi8(block, previous, 14);
  const __m128i prev3 = _mm_alignr_epi8(block, previous, 13);
  const __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m128i must_continue = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm_xor_si128(must_continue, special);
}

// The faults found so far, and what the last block leaves unfinished.
struct Utf8Scan {
  __m128i previous, faults, incomplete;
};

[[gnu::always_inline]] __attribute__((target("ssse3"))) inline void Take(const Utf8Tables& tables, Utf8Scan& scan,
                                                                         __m128i block) {
  if (_mm_movemask_epi8(block) == 0) {
    scan.faults = _mm_or_si128(scan.faults, scan.incomplete);  // ASCII cannot finish a sequence
    scan.incomplete = _mm_setzero_si128();
  } else {
    scan.faults = _mm_or_si128(scan.faults, Faults(tables, block, scan.previous));
    scan.incomplete = _mm_subs_epu8(block, tables.incomplete_limit);
  }
  scan.previous = block;
}

__attribute__((target("ssse3"))) bool ValidUtf8Ssse3(const unsigned char* at, const unsigned char* end) {
  const Utf8Tables tables = MakeTables();  // constants: kept in registers
  Utf8Scan scan{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
  for (; end - at >= 16; at += 16) Take(tables, scan, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
  if (at < end) {
    // The rest padded with NULs, which are ASCII: a sequence cut off by the
    // end is then too short.
    alignas(16) unsigned char tail[16] = {};
    std::memcpy(tail, at, static_cast<std::size_t>(end - at));
    Take(tables, scan, _mm_load_si128(reinterpret_cast<const __m128i*>(tail)));
  }
  const __m128i faults = _mm_or_si128(scan.faults, scan.incomplete);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(faults, _mm_setzero_si128())) == 0xFFFF;
}

#ifndef _WIN32
// The same thirty-two bytes at a time. Not on Windows, whose compilers
// here do not align the stack for 32-byte values they spill.
#define PELINOR_AVX2_UTF8 1

struct Utf8Tables256 {
  __m256i byte1_high, byte1_low, byte2_high, incomplete_limit;
};

struct Utf8Scan256 {
  __m256i previous, faults, incomplete;
};

[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i Faults256(const Utf8Tables256& t, __m256i block,
                                                                                __m256i previous) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  // The 32 bytes that end where `block` starts, and before: what alignr
  // shifts in, lane by lane.
  const __m256i straddle = _mm256_permute2x128_si256(previous, block, 0x21);
  const __m256i prev1 = _mm256_alignr_epi8(block, straddle, 15);
  const __m256i high1 = _mm256_shuffle_epi8(t.byte1_high, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
  const __m256i low1 = _mm256_shuffle_epi8(t.byte1_low, _mm256_and_si256(prev1, nibble));
  const __m256i high2 = _mm256_shuffle_epi8(t.byte2_high, _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble));
  const __m256i special = _mm256_and_si256(_mm256_and_si256(high1, low1), high2);
  const __m256i prev2 = _mm256_alignr_epi8(block, straddle, 14);
  const __m256i prev3 = _mm256_alignr_epi8(block, straddle, 13);
  const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i must_continue = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(must_continue, special);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void Take256(const Utf8Tables256& tables, Utf8Scan256& scan,
                                                                           __m256i block) {
  if (_mm256_movemask_epi8(block) == 0) {
    scan.faults = _mm256_or_si256(scan.faults, scan.incomplete);
    scan.incomplete = _mm256_setzero_si256();
  } else {
    scan.faults = _mm256_or_si256(scan.faults, Faults256(tables, block, scan.previous));
    scan.incomplete = _mm256_subs_epu8(block, tables.incomplete_limit);
  }
  scan.previous = block;
}

__attribute__((target("avx2"))) bool ValidUtf8Avx2(const unsigned char* at, const unsigned char* end) {
  const Utf8Tables t = MakeTables();
  const Utf8Tables256 tables{_mm256_broadcastsi128_si256(t.byte1_high), _mm256_broadcastsi128_si256(t.byte1_low),
                             _mm256_broadcastsi128_si256(t.byte2_high),
                             _mm256_inserti128_si256(_mm256_set1_epi8(static_cast<char>(0xFF)), t.incomplete_limit, 1)};
  Utf8Scan256 scan{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
  for (; end - at >= 32; at += 32) Take256(tables, scan, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
  if (at < end) {
    alignas(32) unsigned char tail[32] = {};
    std::memcpy(tail, at, static_cast<std::size_t>(end - at));
    Take256(tables, scan, _mm256_load_si256(reinterpret_cast<const __m256i*>(tail)));
  }
  const __m256i faults = _mm256_or_si256(scan.faults, scan.incomplete);
  return _mm256_testz_si256(faults, faults) != 0;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

}  // namespace
#endif

bool Available(Utf8Kernel kernel) {
  switch (kernel) {
#ifdef PELINOR_SSSE3_UTF8
    case Utf8Kernel::kSsse3: return HasSsse3();
#endif
#ifdef PELINOR_AVX2_UTF8
    case Utf8Kernel::kAvx2: return HasAvx2();
#endif
    default: return false;
  }
}

bool ValidUtf8By(Utf8Kernel kernel, const unsigned char* at, const unsigned char* end) {
  if (!Available(kernel)) return ValidUtf8Plain(at, end);
#ifdef PELINOR_AVX2_UTF8
  if (kernel == Utf8Kernel::kAvx2) return ValidUtf8Avx2(at, end);
#endif
#ifdef PELINOR_SSSE3_UTF8
  if (kernel == Utf8Kernel::kSsse3) return ValidUtf8Ssse3(at, end);
#endif
  return ValidUtf8Plain(at, end);
}

bool ValidUtf8(const unsigned char* at, const unsigned char* end) {
#ifdef PELINOR_AVX2_UTF8
  if (HasAvx2()) return ValidUtf8Avx2(at, end);
#endif
#ifdef PELINOR_SSSE3_UTF8
  if (HasSsse3()) return ValidUtf8Ssse3(at, end);
#endif
  return ValidUtf8Plain(at, end);
}

bool ValidCp932Plain(const unsigned char* at, const unsigned char* end) {
  while ((at = SkipAsciiPlain(at, end)) < end) {
    do {
      char16_t unit = 0;
      const std::size_t length = cp932::DecodeAt(at, end, unit);
      if (length == 0) return false;
      at += length;
    } while (at < end && *at >= 0x80);
  }
  return true;
}

namespace {

// What a byte is where a character starts: a character alone, the lead of
// a pair, or neither.
enum ByteClass : std::uint8_t { kNoCharacter, kSingle, kLead };

struct Cp932Tables {
  std::array<ByteClass, 256> classes{};
  std::array<std::uint64_t, 65536 / 64> pairs{};  // bit lead << 8 | trail: a character
};

Cp932Tables MakeCp932Tables() {
  Cp932Tables t;
  for (unsigned b = 0; b < 256; ++b) {
    char16_t unit = 0;
    const unsigned char one[1] = {static_cast<unsigned char>(b)};
    t.classes[b] = cp932::IsLead(static_cast<unsigned char>(b)) ? kLead : cp932::DecodeAt(one, one + 1, unit) == 1 ? kSingle : kNoCharacter;
    if (t.classes[b] != kLead) continue;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const unsigned char two[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(trail)};
      if (cp932::DecodeAt(two, two + 2, unit) == 2) t.pairs[(b << 8 | trail) / 64] |= std::uint64_t{1} << (trail % 64);
    }
  }
  return t;
}

}  // namespace

bool ValidCp932(const unsigned char* at, const unsigned char* end) {
  if constexpr (!kFastPaths) return ValidCp932Plain(at, end);
  static const Cp932Tables tables = MakeCp932Tables();
  while ((at = SkipAsciiPlain(at, end)) < end) {
    do {
      const ByteClass kind = tables.classes[*at];
      if (kind == kSingle) {
        ++at;
        continue;
      }
      if (kind == kNoCharacter || end - at < 2) return false;
      const unsigned pair = static_cast<unsigned>(at[0]) << 8 | at[1];
      if ((tables.pairs[pair / 64] >> (pair % 64) & 1) == 0) return false;
      at += 2;
    } while (at < end && *at >= 0x80);
  }
  return true;
}

}  // namespace text_check
