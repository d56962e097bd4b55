/*
 * Table-driven checks of utf8_error: valid inputs, including an embedded NUL and four-byte
 * sequences, give nothing, and each malformed kind reports the index where its bad sequence
 * begins.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

// error holds the exact expected message, so the wording of utf8_error's message is part of what
// is tested.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> error;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Check : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, FindsTheFirstBadSequence) { EXPECT_EQ(utf8_error(GetParam().bytes), GetParam().error); }

// The last argument names each instance after its case's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Check,
    testing::Values(
        Utf8Case{"Empty", "", std::nullopt},
        Utf8Case{"AsciiWithNul", std::string("a\0b", 3), std::nullopt},
        Utf8Case{"ChineseAndEmoji", "配置\xF0\x9F\x98\x80", std::nullopt},
        Utf8Case{"LoneContinuation", "ab\x80", "invalid utf-8 sequence from index 2"},
        Utf8Case{"TruncatedAtEnd", "x\xE9\x85", "invalid utf-8 sequence from index 1"},
        Utf8Case{"OverlongSlash", "\xC0\xAF", "invalid utf-8 sequence from index 0"},
        Utf8Case{"Surrogate", "ok\xED\xA0\x80", "invalid utf-8 sequence from index 2"},
        Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", "invalid utf-8 sequence from index 0"},
        Utf8Case{"Latin1Byte", "caf\xE9!", "invalid utf-8 sequence from index 3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvracli
