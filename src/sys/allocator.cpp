#include "sys/allocator.h"

#include <malloc.h>

namespace nuvracli {

namespace {

// Freed memory at the top of the heap is kept up to this much, and the heap grows by this
// much beyond each request, so that growing it takes few system calls.
constexpr int kTrimThreshold = 512 << 20;
constexpr int kTopPad = 64 << 20;

}  // namespace

void keep_freed_memory_for_reuse() {
    // Each setting is a hint: one that the allocator refuses leaves its default in place.
    // No block is mapped on its own, so large ones too are reused.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_TOP_PAD, kTopPad);
}

}  // namespace nuvracli
