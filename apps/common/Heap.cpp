#include "apps/common/Heap.h"

#include <cstdlib>  // defines __GLIBC__ (through the C library's features header)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace apps {

void keepHeapFlat() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace apps
