#pragma once

// CSV scanning's kernels: passing over field text to the next byte that
// matters, sixteen bytes at a time where the processor has SSE2, and the
// plain loops they must agree with (also what the fast ones finish with).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__) && !defined(PELINOR_PLAIN_PATHS)
#include <emmintrin.h>
#define PELINOR_SSE2_SCAN 1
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
  std::uint64_t quotes = 0, separators = 0, lfs = 0;
};

// `size` bytes from `at` (at most 64), a byte at a time: the reference.
inline Structure StructurePlain(const char* at, std::size_t size, char delimiter) {
  Structure s;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (at[i] == '"') s.quotes |= bit;
    else if (at[i] == delimiter) s.separators |= bit;
    else if (at[i] == '\n') s.lfs |= bit;
  }
  return s;
}

inline Structure StructureOf(const char* at, std::size_t size, char delimiter) {
#ifdef PELINOR_SSE2_SCAN
  if (size == 64) {
    const __m128i quote = _mm_set1_epi8('"'), comma = _mm_set1_epi8(delimiter), lf = _mm_set1_epi8('\n');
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
    return {mask(quote), mask(comma), mask(lf)};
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

// The record that starts at `at` (a field's start, outside quotes), where
// it is well formed and its LF comes before `end`: calls `separator` with
// each separator that ends a field, adds the LFs inside its quotes to
// `newlines`, and returns where its LF is. Null otherwise, where
// `separator` may have been called for some of its separators. The
// delimiter is neither a quote nor a line end.
template <class Separator>
const char* TakeRecord(const char* at, const char* end, char delimiter, std::uint64_t& newlines, Separator&& separator) {
  std::uint64_t inside = 0;       // all ones where the last window ended inside quotes
  std::uint64_t field_start = 1;  // the first byte starts a field
  std::uint64_t after_close = 0;  // the last window ended in a closing quote
  std::uint64_t quoted_lfs = 0;
  for (const char* window = at; window < end; window += 64) {
    const auto size = static_cast<std::size_t>(std::min<std::ptrdiff_t>(64, end - window));
    const Structure s = StructureOf(window, size, delimiter);
    const std::uint64_t in = PrefixXor(s.quotes) ^ inside;
    const std::uint64_t lfs = s.lfs & ~in;
    const std::uint64_t upto = lfs != 0 ? lfs ^ (lfs - 1) : ~std::uint64_t{0};  // through the record's LF
    const std::uint64_t quotes = s.quotes & upto;
    const std::uint64_t separators = s.separators & ~in & upto;
    const std::uint64_t opens = quotes & in, closes = quotes & ~in;
    const std::uint64_t starts = separators << 1 | field_start;
    const std::uint64_t after = closes << 1 | after_close;
    // A quote opens a field, or follows a closing one (doubled).
    if ((opens & ~(starts | after)) != 0) return nullptr;
    // After a closing quote: a quote, a separator, the LF, or a CR before
    // a separator or the LF.
    for (std::uint64_t odd = after & ~(s.quotes | s.separators | s.lfs); odd != 0; odd &= odd - 1) {
      const char* p = window + std::countr_zero(odd);
      if (end - p < 2 || *p != '\r' || (p[1] != delimiter && p[1] != '\n')) return nullptr;
    }
    for (std::uint64_t bits = separators; bits != 0; bits &= bits - 1) separator(window + std::countr_zero(bits));
    // Counted a bit at a time: few, and std::popcount is a library call
    // where the build does not assume the instruction.
    for (std::uint64_t bits = s.lfs & in & upto; bits != 0; bits &= bits - 1) ++quoted_lfs;
    if (lfs != 0) {
      newlines += quoted_lfs;
      return window + std::countr_zero(lfs);
    }
    inside = std::uint64_t{0} - (in >> 63);
    field_start = separators >> 63;
    after_close = closes >> 63;
  }
  return nullptr;
}

}  // namespace csv_scan
