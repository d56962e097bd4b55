#include "http/body_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "sys/memory_map_testing.h"

namespace nuvracli::http {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

using nuvracli::testing::mapping_of;
using nuvracli::testing::Mapping;

TEST(BodyBuffer, KeepsEveryByteThroughGrowthAndMoves) {
    BodyBuffer body;
    EXPECT_TRUE(body.empty());
    std::string expected;
    for (int piece = 0; piece < 2000; ++piece) {
        const std::string bytes(1 + piece % 97, static_cast<char>('a' + piece % 26));
        ASSERT_TRUE(body.append(bytes));
        expected += bytes;
    }
    EXPECT_EQ(body.view(), expected);
    BodyBuffer moved = std::move(body);
    EXPECT_EQ(moved.view(), expected);
    EXPECT_TRUE(body.empty());
    body = std::move(moved);
    EXPECT_EQ(body, expected);
    body.clear();
    EXPECT_EQ(body, "");
    EXPECT_TRUE(body.append("again"));
    EXPECT_EQ(body, "again");
}

TEST(BodyBuffer, AReservationHoldsTheBodyAndABodyBeyondItStillGrows) {
    BodyBuffer body;
    ASSERT_TRUE(body.reserve(10));
    ASSERT_TRUE(body.append("0123456789"));
    ASSERT_TRUE(body.append("-more than was reserved-"));
    EXPECT_EQ(body, "0123456789-more than was reserved-");
    EXPECT_FALSE(body.reserve(SIZE_MAX)) << "an impossible reservation fails and changes nothing";
    EXPECT_EQ(body, "0123456789-more than was reserved-");
}

// Grown piece by piece, as a body without a Content-Length comes, the body stays one mapping
// whose resident memory is about the body's own size: no outgrown copy is left behind.
TEST(BodyBuffer, ALargeBodyCostsAboutItsOwnSizeAndLiesInHugePages) {
    BodyBuffer body;
    const std::string piece(16 * 1024, ' ');
    const size_t total = 48 * kMiB;
    for (size_t appended = 0; appended < total; appended += piece.size()) ASSERT_TRUE(body.append(piece));
    const Mapping mapping = mapping_of(body.view().data());
    SCOPED_TRACE(mapping.flags);
    EXPECT_GE(mapping.size_kib * 1024, total);
    EXPECT_LE(mapping.resident_kib * 1024, total + 2 * kMiB);
    if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
        EXPECT_TRUE(mapping.has_flag("hg"));
    }
}

}  // namespace
}  // namespace nuvracli::http
