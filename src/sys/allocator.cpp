#include "sys/allocator.h"

#include <malloc.h>

namespace nuvracli {

namespace {

// The largest threshold the allocator accepts: blocks up to it come from the heap.
constexpr int kMmapThreshold = 32 << 20;
// Freed memory at the top of the heap is kept up to this much, and the heap grows by this
// much beyond each request, so that growing it takes few system calls.
constexpr int kTrimThreshold = 512 << 20;
constexpr int kTopPad = 64 << 20;

}  // namespace

void keep_freed_memory_for_reuse() {
    // Each setting is a hint: one that the allocator refuses leaves its default in place.
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_TOP_PAD, kTopPad);
}

}  // namespace nuvracli
