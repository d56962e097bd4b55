#include "e2e/family_case.h"

#include <string_view>

#include <fmt/format.h>

#include "http/curl_reference.h"

namespace nuvracli::e2e {

namespace {

constexpr const char* kPlantedToken = "family-case-token";

// Valid for years, or expired long ago (with a refresh token, so that a refresh would be tried).
std::string cached_token(bool valid) {
    return fmt::format(R"({{"access_token":"{}","refresh_token":"family-case-refresh","expires_at":{},)"
                       R"("grant_type":"password"}})",
                       kPlantedToken, valid ? 4102444800 : 1);
}

void expect_request(const fake::RecordedRequest& request, const FamilyCase& c) {
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + kPlantedToken);
    EXPECT_EQ(request.body, c.body.value_or(""));
    if (c.body) EXPECT_EQ(request.header("Content-Type"), "application/json");
    else EXPECT_FALSE(request.has_header("Content-Type"));
}

// libcurl words a body that breaks off in its own way, which changes between its versions: the
// expected text of a case whose reply breaks off says "{cut}" for it, taken from libcurl itself.
std::string expected_err(const FamilyCase& c) {
    constexpr std::string_view kCut = "{cut}";
    std::string err = c.err;
    const std::size_t at = err.find(kCut);
    if (!c.reply.cut_body_at || at == std::string::npos) return err;
    const std::string_view sent = std::string_view(c.reply.body).substr(0, *c.reply.cut_body_at);
    return err.replace(at, kCut.size(), http::testing::short_body_text(c.reply.body.size(), sent));
}

}  // namespace

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

std::string family_case_name(const testing::TestParamInfo<FamilyCase>& info) { return info.param.name; }

void FamilyCommandTest::run_case(const FamilyCase& c) {
    const bool sends = !c.method.empty();
    // The account of the user grant exists, so a token request would succeed and the run go on:
    // an early token shows as extra requests, not as a different error.
    write_config();
    write(token_file(), cached_token(sends));
    platform.tokens().accept_access_token(kPlantedToken);
    if (sends) platform.on(c.method, c.target, c.reply);

    const RunResult result = nuvracli(c.args, c.lang);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, expected_err(c));
    EXPECT_EQ(result.status, c.status);

    const auto sent = platform.requests();
    if (!sends) {
        EXPECT_TRUE(sent.empty()) << sent.size() << " request(s), the first " << sent.front().method << " "
                                  << sent.front().target;
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    expect_request(sent.front(), c);
}

}  // namespace nuvracli::e2e
