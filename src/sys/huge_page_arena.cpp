#include "sys/huge_page_arena.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "sys/mapped_memory.h"

namespace nuvracli {

namespace {

// Chunks are whole huge pages, so that all of a chunk that the kernel places on a huge-page
// boundary can lie in them (sys/huge_page_arena.h says when it does).
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kChunk = size_t{64} << 20;

constexpr size_t round_up(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

struct Block {
    size_t size;
    char* start;
};

struct Arena {
    std::mutex mutex;
    // The newest last. The bytes in use of each are those handed out or given back; room is
    // handed out at the end of the newest.
    std::vector<MappedMemory> chunks;
    // Given back, for the next request of the same size: a long list is read in blocks of one
    // size, which are given back when they are joined.
    std::vector<Block> free_blocks;
};

// Never destroyed: a list held by a static object may give its block back after every other
// static destructor has run.
Arena& arena() {
    alignas(Arena) static std::byte storage[sizeof(Arena)];
    static Arena* const state = ::new (storage) Arena;
    return *state;
}

bool has_room(const MappedMemory& chunk, size_t bytes) { return chunk.capacity() - chunk.used() >= bytes; }

// Room for a new chunk of at least `bytes` at the end of the list. Room for the chunk's entry
// first, so that a mapping is never made and then lost.
bool add_chunk(Arena& state, size_t bytes) {
    try {
        state.chunks.reserve(state.chunks.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    MappedMemory chunk;
    if (!chunk.grow(round_up(std::max(bytes, kChunk), kHugePage))) return false;
    state.chunks.push_back(std::move(chunk));
    return true;
}

}  // namespace

void* arena_allocate(size_t bytes) {
    if (bytes > SIZE_MAX / 2) return nullptr;
    Arena& state = arena();
    std::lock_guard lock(state.mutex);
    const size_t size = round_up(bytes, kArenaAlignment);
    auto reusable = std::ranges::find(state.free_blocks, size, &Block::size);
    if (reusable != state.free_blocks.end()) {
        char* block = reusable->start;
        *reusable = state.free_blocks.back();
        state.free_blocks.pop_back();
        return block;
    }
    if (state.chunks.empty() || !has_room(state.chunks.back(), size)) {
        if (!add_chunk(state, size)) return nullptr;
    }
    MappedMemory& chunk = state.chunks.back();
    char* block = chunk.data() + chunk.used();
    chunk.set_used(chunk.used() + size);
    return block;
}

bool arena_release(void* block, size_t bytes) {
    Arena& state = arena();
    std::lock_guard lock(state.mutex);
    auto* start = static_cast<char*>(block);
    auto chunk = std::ranges::find_if(state.chunks, [&](const MappedMemory& c) {
        return start >= c.data() && start < c.data() + c.capacity();
    });
    if (chunk == state.chunks.end()) return false;
    const size_t size = round_up(bytes, kArenaAlignment);
    if (start + size == chunk->data() + chunk->used()) {
        chunk->set_used(static_cast<size_t>(start - chunk->data()));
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
