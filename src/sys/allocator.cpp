#include "sys/allocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace nuvracli {

namespace {

// Freed memory at the top of the heap is kept up to this much, and the heap grows by this
// much beyond each request, so that growing it takes few system calls.
constexpr int kTrimThreshold = 512 << 20;
constexpr int kTopPad = 64 << 20;
// A larger block, with the top pad, would be trimmed off again as soon as it is freed.
constexpr size_t kLargestPreparation = kTrimThreshold / 2;

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// Huge pages for the whole 2 MiB pages inside [from, to).
void ask_for_huge_pages(const char* from, const char* to) {
    const auto begin = (reinterpret_cast<uintptr_t>(from) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = reinterpret_cast<uintptr_t>(to) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void keep_freed_memory_for_reuse() {
    // Each setting is a hint: one that the allocator refuses leaves its default in place.
    // No block is mapped on its own, so large ones too are reused and lie in the heap's huge pages.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_TOP_PAD, kTopPad);
}

void prepare_heap_for(size_t bytes) {
    // Allocated at the start of the heap's free top, which grows to hold it (and the top pad
    // beyond); freed again, the block stays part of that top for what comes next.
    void* block = std::malloc(std::min(bytes, kLargestPreparation));
    if (block == nullptr) return;
    const auto* heap_end = static_cast<const char*>(sbrk(0));
    const auto* from = static_cast<const char*>(block);
    // Another allocator (the sanitizers') or a block mapped on its own lies outside the heap.
    if (heap_end != reinterpret_cast<const char*>(-1) && from < heap_end) ask_for_huge_pages(from, heap_end);
    std::free(block);
}

}  // namespace nuvracli
