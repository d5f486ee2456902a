#pragma once

// Whether the fast kernels (SIMD scanning, the lane for lines of plain
// digits, the CRC instruction) are built. One test build turns them off, so
// that the plain paths they must agree with are built and tested too.
#ifdef PELINOR_PLAIN_PATHS
inline constexpr bool kFastPaths = false;
#else
inline constexpr bool kFastPaths = true;
#endif
