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
// Keiser and Lemire), or thirty-two with AVX2, as the processor has them;
// else the plain loop.
bool ValidUtf8(const unsigned char* at, const unsigned char* end);

// Each kernel by name, for the tests; false from Available where this
// build or processor has not got it.
enum class Utf8Kernel { kSsse3, kAvx2 };
bool Available(Utf8Kernel kernel);
bool ValidUtf8By(Utf8Kernel kernel, const unsigned char* at, const unsigned char* end);

// Each pair decoded through the code page's table: the reference.
bool ValidCp932Plain(const unsigned char* at, const unsigned char* end);
// Each byte classed by one table and each pair looked up in a bitmap of the
// code page's characters (8 KiB, which stays in the cache).
bool ValidCp932(const unsigned char* at, const unsigned char* end);

}  // namespace text_check
