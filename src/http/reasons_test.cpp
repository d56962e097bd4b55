/*
 * Checks status_line_text with registered codes from every class, and with unregistered codes that
 * lie next to registered ones or outside 100..599.
 */
#include "http/reasons.h"

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

TEST(StatusLineText, NamesRegisteredCodesByTheirPhrase) {
    const std::vector<std::pair<int, std::string>> cases{
        {100, "100 Continue"},
        {103, "103 Early Hints"},
        {200, "200 OK"},
        {204, "204 No Content"},
        {226, "226 IM Used"},
        {302, "302 Found"},
        {308, "308 Permanent Redirect"},
        {401, "401 Unauthorized"},
        {404, "404 Not Found"},
        {413, "413 Payload Too Large"},
        {418, "418 I'm a teapot"},
        {421, "421 Misdirected Request"},
        {422, "422 Unprocessable Entity"},
        {429, "429 Too Many Requests"},
        {451, "451 Unavailable For Legal Reasons"},
        {500, "500 Internal Server Error"},
        {502, "502 Bad Gateway"},
        {511, "511 Network Authentication Required"},
    };
    for (const auto& [status, text] : cases) {
        SCOPED_TRACE(status);
        EXPECT_EQ(status_line_text(status), text);
    }
}

TEST(StatusLineText, MarksUnregisteredCodes) {
    // These codes sit beside registered ones (104 after 103, 309 after 308, 512 after 511) or out
    // of range (99, 999), so a lookup that matched by range or class would fail here.
    for (int status : {99, 104, 209, 306, 309, 419, 420, 430, 499, 509, 512, 599, 999}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(status_line_text(status), std::to_string(status) + " <unknown status code>");
    }
}

}  // namespace
}  // namespace nuvracli::http
