// The programs' heap settings take effect: a large block freed does not make the next
// large blocks come from the heap, where their holes would stay after they go.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/common/Heap.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

TEST(Heap, LargeBlocksAreMappedEvenAfterALargerOneWasFreed) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator has these settings";
#else
    apps::keepHeapFlat();
    // By default glibc raises its mapping threshold to the size of a mapped block freed.
    void* big = std::malloc(4 << 20);
    ASSERT_NE(big, nullptr);
    std::free(big);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(512 << 10);
    ASSERT_NE(block, nullptr);
    const std::size_t mappedAfter = mallinfo2().hblkhd;
    std::free(block);
    EXPECT_GE(mappedAfter, mappedBefore + (512u << 10)) << "the block came from the heap";
#endif
}

}  // namespace
