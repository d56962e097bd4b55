#include "sys/huge_page_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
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

TEST(RecordListAllocator, ALargeListLiesInHugePagesAndASmallOneOnTheHeap) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) GTEST_SKIP() << "no huge pages here";
    List large(kLarge);
    List small(kLarge / 2);
    EXPECT_TRUE(in_arena(large.data()));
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

}  // namespace
}  // namespace nuvracli
