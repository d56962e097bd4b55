#include "sys/huge_page_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

#include "sys/memory_map_testing.h"

namespace nuvracli {
namespace {

using List = std::vector<int64_t, RecordListAllocator<int64_t>>;

constexpr size_t kLarge = RecordListAllocator<int64_t>::kArenaFrom / sizeof(int64_t);

bool in_arena(const void* block) {
    const auto mapping = testing::mapping_of(block);
    return mapping.has_flag("hg");
}

// Under AddressSanitizer the heap holds every list, so that the sanitizer sees them.
TEST(RecordListAllocator, ALargeListLiesInHugePagesAndASmallOneOnTheHeap) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) GTEST_SKIP() << "no huge pages here";
    List large(kLarge);
    List small(kLarge / 2);
    EXPECT_EQ(in_arena(large.data()), !kAddressSanitizer);
    EXPECT_FALSE(in_arena(small.data()));
}

TEST(RecordListAllocator, ListsKeepTheirElementsThroughGrowthCopiesAndMoves) {
    List grown;
    for (int64_t i = 0; i < static_cast<int64_t>(3 * kLarge); ++i) grown.push_back(i);
    std::vector<int64_t> expected(3 * kLarge);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_TRUE(std::equal(grown.begin(), grown.end(), expected.begin(), expected.end()));
    List copy = grown;
    List moved = std::move(grown);
    EXPECT_EQ(copy, moved);
    moved.clear();
    moved.shrink_to_fit();
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), expected.begin(), expected.end()));
}

TEST(HugePageArena, BlocksGivenBackAreReusedAndAForeignOneIsNotTheArenas) {
    void* first = arena_allocate(1000);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(arena_release(first, 1000));
    EXPECT_EQ(arena_allocate(1000), first) << "the newest block's room comes back";
    void* second = arena_allocate(1000);
    EXPECT_NE(second, first);
    EXPECT_TRUE(arena_release(first, 1000));
    EXPECT_NE(arena_allocate(5000), first) << "an older block is kept for its own size only";
    EXPECT_EQ(arena_allocate(1000), first);
    int on_the_stack = 0;
    EXPECT_FALSE(arena_release(&on_the_stack, sizeof on_the_stack));
}

// Each live block holds a pattern of its own, so that two blocks that overlap, or a block that
// is handed out again while it is still in use, show as a pattern changed.
struct LiveBlock {
    char* start;
    size_t size;
    uint64_t tag;
};

// The tag in every whole word, then as many of its bytes as the block has left.
void fill(const LiveBlock& block) {
    size_t at = 0;
    for (; at + sizeof block.tag <= block.size; at += sizeof block.tag) std::memcpy(block.start + at, &block.tag, sizeof block.tag);
    std::memcpy(block.start + at, &block.tag, block.size - at);
}

bool holds_its_pattern(const LiveBlock& block) {
    size_t at = 0;
    for (; at + sizeof block.tag <= block.size; at += sizeof block.tag) {
        if (std::memcmp(block.start + at, &block.tag, sizeof block.tag) != 0) return false;
    }
    return std::memcmp(block.start + at, &block.tag, block.size - at) == 0;
}

// Sizes that repeat (so that blocks given back are reused), that are no multiple of the
// alignment, and that outgrow a chunk, handed out and given back in a random order, newest
// and older ones alike.
TEST(HugePageArena, BlocksHandedOutInAnyOrderNeverOverlap) {
    const std::vector<size_t> sizes = {1, 63, 64, 1000, 4096, 65536, 100'000, 300'000};
    constexpr size_t kBeyondAChunk = (size_t{64} << 20) + 1;
    std::mt19937_64 random(20240517);
    std::vector<LiveBlock> live;
    for (uint64_t step = 1; step <= 3000; ++step) {
        const bool beyond_a_chunk = step == 1500;
        if (beyond_a_chunk || live.empty() || (live.size() < 48 && random() % 3 != 0)) {
            const size_t size = beyond_a_chunk ? kBeyondAChunk : sizes[random() % sizes.size()];
            auto* start = static_cast<char*>(arena_allocate(size));
            ASSERT_NE(start, nullptr);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(start) % kArenaAlignment, 0u);
            live.push_back({start, size, step * 0x9e3779b97f4a7c15});
            fill(live.back());
        } else {
            // Half of the time the last one handed out: often the newest block, whose room comes
            // back rather than being kept.
            const size_t index = random() % 2 == 0 ? live.size() - 1 : random() % live.size();
            const LiveBlock block = live[index];
            ASSERT_TRUE(holds_its_pattern(block)) << "block of " << block.size << " bytes, step " << step;
            ASSERT_TRUE(arena_release(block.start, block.size));
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    for (const LiveBlock& block : live) {
        EXPECT_TRUE(holds_its_pattern(block)) << "block of " << block.size << " bytes";
        arena_release(block.start, block.size);
    }
}

}  // namespace
}  // namespace nuvracli
