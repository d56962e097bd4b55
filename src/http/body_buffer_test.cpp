#include "http/body_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "sys/address_sanitizer.h"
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
    // More than the whole address space of a process: the system must refuse to move the
    // mapping there.
    EXPECT_FALSE(body.reserve(size_t{1} << 47)) << "an impossible reservation fails and changes nothing";
    EXPECT_EQ(body, "0123456789-more than was reserved-");
    ASSERT_TRUE(body.append(std::string(100'000, '+')));
    EXPECT_EQ(body, "0123456789-more than was reserved-" + std::string(100'000, '+'));
    EXPECT_FALSE(body.reserve(SIZE_MAX)) << "a reservation beyond the last whole page";
    EXPECT_EQ(body.size(), 100'034u);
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

// A read that the compiler cannot leave out.
char read_byte(const char* at) {
    const volatile char* byte = at;
    return *byte;
}

// The room a body has grown beyond its bytes, after the mapping has moved and been reserved
// further, is no more readable than the room past a heap block.
TEST(BodyBufferDeathTest, TheSanitizerReportsAReadPastTheBodyInsideItsMapping) {
    if (!kAddressSanitizer) GTEST_SKIP() << "only AddressSanitizer reports such a read";
    BodyBuffer body;
    const std::string piece(1000, 'x');
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(body.append(piece));
    ASSERT_TRUE(body.reserve(body.size() + kMiB));
    EXPECT_EQ(read_byte(body.view().data() + body.size() - 1), 'x');
    EXPECT_DEATH(read_byte(body.view().data() + body.size()), "use-after-poison");
}

}  // namespace
}  // namespace nuvracli::http
