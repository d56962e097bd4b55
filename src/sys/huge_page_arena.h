// Memory for the large lists of records that a large answer is read into: chunks that the program
// maps itself (sys/mapped_memory.h), advised for huge pages, so that filling them takes a page
// fault per 2 MiB rather than per 4 KiB and walking them misses the TLB far less often. The kernel
// puts a huge page only where a whole 2 MiB-aligned range lies in a chunk: Linux 6.7 and later
// place a chunk on such a boundary, so all of it can be in huge pages; older kernels (Debian 12's
// 6.1) place it on any 4 KiB page, and then its two ends, one huge page's worth, stay in small
// pages. Chunks are not aligned by hand: the loss is some 500 more page faults per 64 MiB chunk,
// too little to show on a whole run. Such lists are read in blocks of one size and then made once
// at their final size, which lives until the output is written; so the arena hands out room, reuses
// a block given back for the next request of its size, and takes back the newest block's room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sys/address_sanitizer.h"

namespace nuvracli {

// Every block starts on a multiple of this.
inline constexpr size_t kArenaAlignment = 64;

// Room for `bytes`, or null when no chunk can be mapped (the caller then takes heap memory).
void* arena_allocate(size_t bytes);

// True when `block` came from the arena, which keeps it for reuse; false when it is not the
// arena's.
bool arena_release(void* block, size_t bytes);

// The allocator of record lists: a list of 32 KiB or more comes from the arena (the blocks in
// which a long list is read are 64 KiB), a smaller one from the heap as usual. Under
// AddressSanitizer every list comes from the heap, where the sanitizer knows each list's bounds
// and lifetime. Stateless, so lists move and swap as with std::allocator.
template <class T>
struct RecordListAllocator {
    static_assert(alignof(T) <= kArenaAlignment, "the arena's blocks are not aligned enough for this type");

    using value_type = T;
    static constexpr size_t kArenaFrom = size_t{32} << 10;
    static constexpr bool kUsesArena = !kAddressSanitizer;

    RecordListAllocator() = default;
    template <class U>
    RecordListAllocator(const RecordListAllocator<U>&) {}

    T* allocate(size_t count) {
        if (kUsesArena && count >= kArenaFrom / sizeof(T) && count <= SIZE_MAX / sizeof(T)) {
            if (void* block = arena_allocate(count * sizeof(T))) return static_cast<T*>(block);
        }
        return std::allocator<T>().allocate(count);
    }

    void deallocate(T* block, size_t count) {
        if (!kUsesArena || !arena_release(block, count * sizeof(T))) std::allocator<T>().deallocate(block, count);
    }

    template <class U>
    friend bool operator==(const RecordListAllocator&, const RecordListAllocator<U>&) {
        return true;
    }
};

}  // namespace nuvracli
