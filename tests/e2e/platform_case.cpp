/*
 * Drives one row of a family's table. It prepares the home with a config and a cached token,
 * registers the expected exchange's reply on the fake platform, then runs the binary in the case's
 * language and compares output and status exactly. Last it checks what the platform recorded: no
 * request when the case has no exchange, else exactly one, matching method, target, body and
 * Content-Type.
 */
#include "e2e/platform_case.h"

#include <fmt/format.h>

namespace nuvracli::e2e {

namespace {

constexpr const char* kAccessToken = "family-test-access-token";

// Valid for years, or expired long ago (with a refresh token, so that a refresh would be tried).
std::string cached_token(bool valid) {
    return fmt::format("{{\n  \"access_token\": \"{}\",\n  \"refresh_token\": \"family-test-refresh\",\n"
                       "  \"expires_at\": {},\n  \"grant_type\": \"password\"\n}}",
                       kAccessToken, valid ? 4102444800 : 1);
}

void expect_request(const fake::RecordedRequest& sent, const Exchange& expected) {
    EXPECT_EQ(sent.method, expected.method);
    EXPECT_EQ(sent.target, expected.target);
    EXPECT_EQ(sent.body, expected.body.value_or(""));
    const auto content_type = sent.header("Content-Type");
    if (expected.body) EXPECT_EQ(content_type, "application/json");
    else EXPECT_EQ(content_type, std::nullopt);
}

}  // namespace

void PlatformCaseTest::expect_case() {
    const PlatformCase& c = GetParam();
    write_config();
    write(token_file(), cached_token(c.exchange.has_value()));
    platform.tokens().accept_access_token(kAccessToken);
    if (c.exchange) platform.on(c.exchange->method, c.exchange->target, c.exchange->reply);

    const RunResult result = nuvracli(c.args, c.lang);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);

    const auto requests = platform.requests();
    if (!c.exchange) {
        // The streamed message is built only when the expectation fails, so front() is reached
        // only on a non-empty list.
        EXPECT_TRUE(requests.empty()) << requests.size() << " request(s), the first to " << requests.front().target;
        return;
    }
    // ASSERT stops here on a wrong count, before front() is read.
    ASSERT_EQ(requests.size(), 1u);
    expect_request(requests.front(), *c.exchange);
}

void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

std::string platform_case_name(const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; }

}  // namespace nuvracli::e2e
