#include "app/Allocator.h"

// Any C library header defines __GLIBC__; without one first, the test below
// would always fail and the settings would silently never be made.
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane::app {

void tuneAllocator() {
#if defined(__GLIBC__)
    // glibc raises its mmap threshold to the size of every large block freed,
    // so after the first picture is dropped the next ones come from the heap,
    // where freed pictures leave holes that are never given back and resident
    // memory creeps up with every picture browsed. A fixed threshold keeps
    // pixel buffers in their own mappings, returned whole when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

bool tunesAllocator() {
#if defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}

} // namespace korvane::app
