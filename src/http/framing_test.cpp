/*
 * Checks status_code against a table of lines, expecting either the code or the exact quoted error
 * with no causes.
 */
#include "http/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvracli::http {
namespace {

TEST(StatusCode, IsReadFromAWellFormedStatusLineOnly) {
    struct Case {
        std::string line;
        int code;  // 0: the line cannot be read
    };
    // A blank after the digits with an empty reason is accepted, since only the character after
    // the third digit must be a blank. A second blank before the digits, a tab or a lower-case
    // "http/" prefix is refused.
    const std::vector<Case> cases{
        {"HTTP/1.1 200 OK", 200},
        {"HTTP/1.0 404 Not Found", 404},
        {"HTTP/2 503 ", 503},
        {"HTTP/1.1 200", 200},
        {"HTTP/1.1 100 Continue", 100},
        {"HTTP/1.1 599 Reason with  blanks", 599},
        {"HTTP/1.1  403 Forbidden", 0},
        {"HTTP/1.1 40 Bad", 0},
        {"HTTP/1.1 40", 0},
        {"HTTP/1.1 2000 OK", 0},
        {"HTTP/1.1 200OK", 0},
        {"HTTP/1.1 2x0 OK", 0},
        {"HTTP/1.1 -20 OK", 0},
        {"HTTP/1.1\t200 OK", 0},
        {"HTTP/1.1", 0},
        {"http/1.1 200 OK", 0},
        {"ICY 200 OK", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto code = status_code(c.line);
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        } else {
            ASSERT_FALSE(code);
            // The message quotes the line verbatim, including the empty line.
            EXPECT_EQ(code.error().message, "invalid status line: \"" + c.line + "\"");
            EXPECT_TRUE(code.error().causes.empty());
        }
    }
}

}  // namespace
}  // namespace nuvracli::http
