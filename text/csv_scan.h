#pragma once

// CSV scanning's kernels: passing over field text to the next byte that
// matters, sixteen bytes at a time where the processor has SSE2, and the
// plain loops they must agree with (also what the fast ones finish with).

#include <bit>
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

}  // namespace csv_scan
