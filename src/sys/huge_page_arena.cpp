#include "sys/huge_page_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace nuvracli {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kChunk = size_t{64} << 20;
constexpr size_t kAlignment = 64;

constexpr size_t round_up(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

struct Chunk {
    char* begin;
    char* end;
    char* next;  // the first free byte
};

struct Block {
    size_t size;
    char* start;
};

struct Arena {
    std::mutex mutex;
    std::vector<Chunk> chunks;  // the newest last
    // Given back, for the next request of the same size: a long list is read in blocks of one
    // size, which are given back when they are joined.
    std::vector<Block> free_blocks;
};

Arena& arena() {
    static Arena state;
    return state;
}

// A chunk of at least `bytes`, starting on a huge-page boundary so that all of it can be in
// huge pages: mapped a huge page larger, then trimmed at both ends.
bool map_chunk(Arena& state, size_t bytes) {
    const size_t size = round_up(std::max(bytes, kChunk), kHugePage);
    const size_t mapped_size = size + kHugePage;
    void* mapped = mmap(nullptr, mapped_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    auto* raw = static_cast<char*>(mapped);
    auto* begin = reinterpret_cast<char*>(round_up(reinterpret_cast<uintptr_t>(raw), kHugePage));
    const size_t head = static_cast<size_t>(begin - raw);
    if (head > 0) munmap(raw, head);
    munmap(begin + size, mapped_size - head - size);
    madvise(begin, size, MADV_HUGEPAGE);
    state.chunks.push_back({begin, begin + size, begin});
    return true;
}

}  // namespace

void* arena_allocate(size_t bytes) {
    if (bytes > SIZE_MAX / 2) return nullptr;
    Arena& state = arena();
    std::lock_guard lock(state.mutex);
    const size_t size = round_up(bytes, kAlignment);
    auto reusable = std::ranges::find(state.free_blocks, size, &Block::size);
    if (reusable != state.free_blocks.end()) {
        char* block = reusable->start;
        *reusable = state.free_blocks.back();
        state.free_blocks.pop_back();
        return block;
    }
    if (state.chunks.empty() || static_cast<size_t>(state.chunks.back().end - state.chunks.back().next) < size) {
        // Room for the chunk's entry first, so that a mapping is never made and then lost.
        try {
            state.chunks.reserve(state.chunks.size() + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!map_chunk(state, size)) return nullptr;
    }
    Chunk& chunk = state.chunks.back();
    char* block = chunk.next;
    chunk.next += size;
    return block;
}

bool arena_release(void* block, size_t bytes) {
    Arena& state = arena();
    std::lock_guard lock(state.mutex);
    auto* start = static_cast<char*>(block);
    auto chunk = std::ranges::find_if(state.chunks, [&](const Chunk& c) { return start >= c.begin && start < c.end; });
    if (chunk == state.chunks.end()) return false;
    const size_t size = round_up(bytes, kAlignment);
    if (start + size == chunk->next) {
        chunk->next = start;
        return true;
    }
    try {
        state.free_blocks.push_back({size, start});
    } catch (const std::bad_alloc&) {
        // Without room to note it, the block waits for the end of the run.
    }
    return true;
}

}  // namespace nuvracli
