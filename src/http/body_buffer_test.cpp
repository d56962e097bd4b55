#include "http/body_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace nuvracli::http {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

// The kernel's account (in /proc/self/smaps) of the mapping that holds `address`.
struct Mapping {
    size_t size_kib = 0;
    size_t resident_kib = 0;
    std::string flags;
};

Mapping mapping_of(const void* address) {
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping mapping;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = begin <= target && target < end;
        } else if (inside) {
            std::sscanf(line.c_str(), "Size: %zu kB", &mapping.size_kib);
            std::sscanf(line.c_str(), "Rss: %zu kB", &mapping.resident_kib);
            if (line.starts_with("VmFlags:")) mapping.flags = line;
        }
    }
    return mapping;
}

bool has_flag(const std::string& flags, const std::string& flag) {
    std::istringstream words(flags);
    for (std::string word; words >> word;) {
        if (word == flag) return true;
    }
    return false;
}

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
        EXPECT_TRUE(has_flag(mapping.flags, "hg"));
    }
}

}  // namespace
}  // namespace nuvracli::http
