/*
 * Runs check_headers on a valid Accept-Language header followed by each case, so any failure must
 * come from the case's header. Each failure is checked for the fixed message and a single cause.
 */
#include "http/request.h"

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

TEST(CheckHeaders, RefusesBytesAHeaderMayNotHold) {
    struct Case {
        std::string name, value;
        std::optional<std::string> cause;
    };
    // UTF-8 bytes above 0x7F pass as value bytes, and the NUL case is built with a length so that
    // its NUL stays inside the value. An empty name fails as a name, though it holds no bad byte.
    const std::vector<Case> cases{
        {"Authorization", "Bearer abc.def-ghi", std::nullopt},
        {"X-Tab", "a\tb", std::nullopt},
        {"X-Empty", "", std::nullopt},
        {"X-Latin", "caf\xC3\xA9", std::nullopt},
        {"Authorization", "Bearer a\nb", "failed to parse header value"},
        {"Authorization", "Bearer a\r", "failed to parse header value"},
        {"Authorization", std::string("a\0b", 3), "failed to parse header value"},
        {"Authorization", "a\x1F", "failed to parse header value"},
        {"Authorization", "a\x7F", "failed to parse header value"},
        {"Bad Name", "v", "failed to parse header name"},
        {"X:Y", "v", "failed to parse header name"},
        {"", "v", "failed to parse header name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.value);
        auto checked = check_headers({{"Accept-Language", "en"}, {c.name, c.value}});
        if (!c.cause) {
            EXPECT_TRUE(checked);
            continue;
        }
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, "builder error");
        EXPECT_EQ(checked.error().causes, std::vector<std::string>{*c.cause});
    }
}

}  // namespace
}  // namespace nuvracli::http
