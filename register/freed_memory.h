#pragma once

// Giving the memory a program's threads freed back to the system, where
// the C library keeps it for them otherwise (glibc's arenas).

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Safe from any thread. Under AddressSanitizer the blocks are the
// sanitizer's, and glibc's allocator, then never set up, must not be set up
// by a thread other than the first: its count of each arena's threads
// would fail at that thread's end.
inline void ReturnFreedMemory() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  malloc_trim(0);
#endif
}
