/*
 * Tests check_response and read_json_answer on responses built in memory, so no network is
 * involved. A ResponseShape gives the status, headers, body and whether the body broke off, and
 * make_response turns it into an http::Response. The check table pairs each response with its
 * expected English and Chinese message, or with none when the response passes. One test compares
 * every row in English within this process; the other runs the same comparison in a child process
 * started under a Chinese locale. The answer table checks that reading a body yields either the
 * sorted JSON or the expected error chain.
 */
#include "api/client.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

struct ResponseShape {
    int status;
    std::vector<http::Header> headers;
    std::string body;
    bool body_broken = false;
};

// A broken body clears the text and sets body_failure. The readers must then report the failure
// instead of the old body, and check_response treats the body as empty (see
// BrokenBodyCountsAsEmpty).
http::Response make_response(const ResponseShape& shape) {
    http::Response response{.status = shape.status, .headers = shape.headers, .body = shape.body};
    if (shape.body_broken) {
        response.body = {};
        response.body_failure = CliError{"error reading a body from connection", {"connection reset"}};
    }
    return response;
}

// The message of a failed check, or none when the response passed.
std::optional<std::string> check_message(const ResponseShape& shape) {
    // A failed check must carry its whole text in the message with no causes, because only the
    // message is compared below.
    auto checked = check_response(make_response(shape));
    if (checked) return std::nullopt;
    EXPECT_TRUE(checked.error().causes.empty());
    return checked.error().message;
}

struct CheckCase {
    const char* name;
    ResponseShape response;
    std::optional<std::string> english;
    std::optional<std::string> chinese;
};

// A function-local static builds the table once and reuses it on every call. The rows pin how the
// x-nuvra-code header is found and accepted. It matches in any letter case. An empty code or one
// holding a tab still counts as a code, but non-ASCII or other control characters count as none
// and fall back to the "HTTP status reason : body" text. 401, 403 and 429 show neither the body
// nor the code, and a 3xx fails like any other non-2xx.
const std::vector<CheckCase>& check_cases() {
    static const std::vector<CheckCase> cases{
        {"Ok200", {200, {}, "x"}, std::nullopt, std::nullopt},
        {"Created201", {201, {}, ""}, std::nullopt, std::nullopt},
        {"NoContent204", {204, {}, ""}, std::nullopt, std::nullopt},
        {"Edge299WithCode", {299, {{"x-nuvra-code", "7"}}, ""}, std::nullopt, std::nullopt},
        {"Unauthorized401CodeNotShown", {401, {{"x-nuvra-code", "1001"}}, "token expired"},
         "Auth failed, please re-login (nuvracli auth login)", "认证失败，请重新登录 (nuvracli auth login)"},
        {"Forbidden403", {403, {}, "no"}, "Permission denied", "权限不足，无法访问该资源"},
        {"NotFound404WithBody", {404, {{"x-nuvra-code", "9"}}, "no box 5"}, "Resource not found: no box 5",
         "资源不存在: no box 5"},
        {"NotFound404EmptyBody", {404, {}, ""}, "Resource not found: ", "资源不存在: "},
        {"RateLimited429", {429, {}, "slow down"}, "Rate limited (80/min, 3000/hour, 30000/day)",
         "请求频率超限 (限制: 80次/分, 3000次/时, 30000次/天)"},
        {"ServerErrorWithCode", {500, {{"x-nuvra-code", "1001"}}, "box offline"}, "API error (code: 1001): box offline",
         "API 错误 (code: 1001): box offline"},
        {"CodeHeaderInMixedCase", {502, {{"X-Nuvra-CODE", "E42"}}, "down"}, "API error (code: E42): down",
         "API 错误 (code: E42): down"},
        {"EmptyCodeIsACode", {500, {{"x-nuvra-code", ""}}, "b"}, "API error (code: ): b", "API 错误 (code: ): b"},
        {"TabInCodeIsPlain", {500, {{"x-nuvra-code", "a\tb"}}, "b"}, "API error (code: a\tb): b",
         "API 错误 (code: a\tb): b"},
        {"NonAsciiCodeCountsAsNone", {500, {{"x-nuvra-code", "代码"}}, "b"}, "HTTP 500 Internal Server Error : b",
         "HTTP 500 Internal Server Error : b"},
        {"ControlCharInCodeCountsAsNone", {500, {{"x-nuvra-code", "1\x01"}}, "b"},
         "HTTP 500 Internal Server Error : b", "HTTP 500 Internal Server Error : b"},
        {"ServerErrorWithoutCode", {500, {}, "line 1\nline 2"}, "HTTP 500 Internal Server Error : line 1\nline 2",
         "HTTP 500 Internal Server Error : line 1\nline 2"},
        {"BadGateway", {502, {}, ""}, "HTTP 502 Bad Gateway : ", "HTTP 502 Bad Gateway : "},
        {"Redirect300Fails", {300, {}, "x"}, "HTTP 300 Multiple Choices : x", "HTTP 300 Multiple Choices : x"},
        {"Redirect300WithCode", {300, {{"x-nuvra-code", "3"}}, "x"}, "API error (code: 3): x", "API 错误 (code: 3): x"},
        {"UnknownStatus599", {599, {}, "odd"}, "HTTP 599 <unknown status code> : odd",
         "HTTP 599 <unknown status code> : odd"},
        {"GbkBody", {500, {{"Content-Type", "text/plain; charset=GBK"}}, "\xB4\xED\xCE\xF3"},
         "HTTP 500 Internal Server Error : 错误", "HTTP 500 Internal Server Error : 错误"},
        {"BrokenBodyCountsAsEmpty", {404, {}, "lost", true}, "Resource not found: ", "资源不存在: "},
        {"CodeLongerThanAnyRoomLeftForIt", {500, {{"x-nuvra-code", std::string(10000, '7')}}, "b"},
         "API error (code: " + std::string(10000, '7') + "): b", "API 错误 (code: " + std::string(10000, '7') + "): b"},
    };
    return cases;
}

// One line per case whose message is not the expected one of the run's language.
std::string mismatches(std::optional<std::string> CheckCase::*expected) {
    std::string report;
    for (const CheckCase& c : check_cases()) {
        auto got = check_message(c.response);
        if (got == c.*expected) continue;
        report += fmt::format("{}: got \"{}\", want \"{}\"\n", c.name, got.value_or("(passed)"),
                              (c.*expected).value_or("(passed)"));
    }
    return report;
}

// The run's language is English here (see the test environment).
TEST(CheckResponse, EveryRowInEnglish) { EXPECT_EQ(mismatches(&CheckCase::english), ""); }

// The language is decided once per process, so the Chinese texts are checked in a child
// process of this test binary that starts with a Chinese locale and decides anew.
TEST(CheckResponse, EveryRowInChinese) {
    // The threadsafe style re-executes the test binary for the child instead of forking. The child
    // therefore decides its language anew from the LANGUAGE value set just below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The earlier LANGUAGE value is saved and put back afterwards, or removed if it was unset.
    // Later tests in this process then see the environment they started with.
    const char* saved = std::getenv("LANGUAGE");
    const std::string restore = saved ? saved : "";
    ::setenv("LANGUAGE", "zh_CN", 1);
    // The child writes any mismatch lines to stderr and exits with 1 when there are any. A child
    // that still speaks English also fails, so a locale that did not take effect cannot pass
    // unnoticed.
    EXPECT_EXIT(
        {
            std::string report = is_english() ? "the child process speaks English\n" : mismatches(&CheckCase::chinese);
            std::fputs(report.c_str(), stderr);
            std::_Exit(report.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    if (saved) ::setenv("LANGUAGE", restore.c_str(), 1);
    else ::unsetenv("LANGUAGE");
}

TEST(CheckResponse, APassingResponseComesBackUntouched) {
    auto checked = check_response(make_response({204, {{"Content-Type", "text/plain"}}, "kept"}));
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->status, 204);
    EXPECT_EQ(checked->body.view(), "kept");
    EXPECT_EQ(checked->header("content-type"), "text/plain");
}

struct AnswerCase {
    const char* name;
    ResponseShape response;
    std::vector<std::string> chain;  // empty: the answer reads
};

// A readable body comes back rewritten compactly with its keys sorted and the surrounding spaces
// gone. A broken body fails with the HTTP client's message and its cause. An unreadable body fails
// with "error decoding response body", and the JSON reader's positioned message is its cause.
TEST(ReadJsonAnswer, BrokenAndUnreadableBodiesAreTheHttpErrors) {
    const std::vector<AnswerCase> cases{
        {"Reads", {200, {}, " {\"b\":1,\"a\":[]} "}, {}},
        {"Broken", {200, {}, "", true}, {"error reading a body from connection", "connection reset"}},
        {"Trailing", {200, {}, "{} x"}, {"error decoding response body", "trailing characters at line 1 column 4"}},
        {"Empty", {200, {}, ""}, {"error decoding response body", "EOF while parsing a value at line 1 column 0"}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = read_json_answer(make_response(c.response));
        if (c.chain.empty()) {
            ASSERT_TRUE(answer) << answer.error().message;
            EXPECT_EQ(json::to_compact(answer->value()), "{\"a\":[],\"b\":1}");
        } else {
            ASSERT_FALSE(answer);
            EXPECT_EQ(answer.error().chain(), c.chain);
        }
    }
}

}  // namespace
}  // namespace nuvracli
