#pragma once

// The kernels behind IsValidText for the two encodings most files come in,
// each beside the plain loop it must agree with. The fast ones are built
// unless PELINOR_PLAIN_PATHS; tests compare the two on random and
// adversarial input.

#include <cstddef>

namespace text_check {

// Byte at a time (ASCII skipped a word at a time): the reference.
bool ValidUtf8Plain(const unsigned char* at, const unsigned char* end);
// Sixteen bytes at a time with SSSE3 table lookups (the lookup method of
// Keiser and Lemire), where the processor has them; else the plain loop.
bool ValidUtf8(const unsigned char* at, const unsigned char* end);

// Each pair decoded through the code page's table: the reference.
bool ValidCp932Plain(const unsigned char* at, const unsigned char* end);
// Each byte classed by one table and each pair looked up in a bitmap of the
// code page's characters (8 KiB, which stays in the cache).
bool ValidCp932(const unsigned char* at, const unsigned char* end);

// Whether this build and processor use the SIMD UTF-8 kernel (for the tests
// to say what they compared).
bool Utf8KernelInUse();

}  // namespace text_check
