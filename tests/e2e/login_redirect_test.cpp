// The login through the binary behind a front end that redirects it: followed as every request is,
// to any origin, but never from https to plain http, where the form's password would go in the clear.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/auth.h"
#include "e2e/config_text.h"
#include "e2e/platform_cli.h"
#include "e2e/token_forms.h"
#include "fake_platform/test_certificate.h"

namespace nuvracli::e2e {
namespace {

using fake::kTokenPath;
using fake::Reply;

const std::string kAliceForm = password_form("alice", "pw");

// `platform` is the configured server, which sends the login on to `elsewhere`, another origin.
class LoginRedirect : public PlatformCliTest {
protected:
    void SetUp() override {
        PlatformCliTest::SetUp();
        ASSERT_TRUE(elsewhere.running()) << elsewhere.start_error();
        elsewhere.tokens().add_account("alice", "pw");
        elsewhere.require_bearer(false);  // its hops are no token endpoint, and a login has no token
        write_config();
    }

    std::string elsewhere_url(std::string_view path) const { return elsewhere.base_url() + std::string(path); }

    fake::FakePlatform elsewhere;
};

TEST_F(LoginRedirect, IsFollowedToAnotherOriginByTheRulesOfItsStatus) {
    struct Case {
        int status;
        const char* method;  // as it reaches the other origin
        std::string body;
    };
    const std::vector<Case> cases{
        {307, "POST", kAliceForm}, {308, "POST", kAliceForm}, {301, "GET", ""}, {302, "GET", ""}, {303, "GET", ""},
    };
    // A POST turned into a GET carries no form: the other side's answer is programmed instead.
    elsewhere.tokens().accept_access_token("by-get");
    elsewhere.on("GET", kTokenPath, Reply::json(R"({"access_token":"by-get","expires_in":3600,"token_type":"Bearer"})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        platform.clear_requests();
        elsewhere.clear_requests();
        std::filesystem::remove(token_file());
        platform.on("POST", kTokenPath, Reply::redirect(elsewhere_url(kTokenPath), c.status));
        RunResult result = nuvracli({"auth", "login"});
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, "Login successful. Token cached.\n");
        EXPECT_EQ(result.status, 0);
        ASSERT_EQ(platform.requests().size(), 1u);
        EXPECT_EQ(platform.requests()[0].body, kAliceForm);
        auto arrived = elsewhere.requests();
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived[0].method, c.method);
        EXPECT_EQ(arrived[0].body, c.body);
        EXPECT_EQ(arrived[0].header("Content-Type").has_value(), c.method == std::string("POST"));
    }
}

// `redirects` in a row: the configured server to the other origin, which passes the login along its
// own hops to its token endpoint.
TEST_F(LoginRedirect, TenInARowAreFollowedAndTheEleventhFails) {
    const std::string endpoint = platform.base_url() + std::string(kTokenPath);
    struct Case {
        int redirects;
        std::string err;
        size_t logins_arrived;
    };
    const std::vector<Case> cases{
        {10, "", 1},
        {11,
         "Error: Failed to send login request\n  Cause: error sending request for url (" + endpoint +
             ")\n  Cause: too many redirects\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirects);
        std::filesystem::remove(token_file());
        platform.clear_requests();
        elsewhere.clear_routes();
        elsewhere.clear_requests();
        auto hop = [&](int n) { return n == c.redirects ? std::string(kTokenPath) : "/hop/" + std::to_string(n); };
        platform.on("POST", kTokenPath, Reply::redirect(elsewhere_url(hop(1)), 307));
        for (int n = 1; n < c.redirects; ++n) elsewhere.on("POST", hop(n), Reply::redirect(hop(n + 1), 308));
        RunResult result = nuvracli({"auth", "login"});
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(token_bodies(platform), std::vector<std::string>{kAliceForm});
        EXPECT_EQ(token_bodies(elsewhere), std::vector<std::string>(c.logins_arrived, kAliceForm));
        EXPECT_EQ(elsewhere.requests().size(), 10u);  // the ten redirects followed, and no more
    }
}

constexpr const char* kRefusalReason =
    " not followed: a request that carries credentials does not leave https for plain http";

// The refresh and the login from an https server redirected to plain http: neither is followed,
// nothing reaches the http side, and the failure names both ends of the refused redirect.
TEST_F(LoginRedirect, FromHttpsToHttpIsRefused) {
    fake::FakePlatform secure(fake::Scheme::https);
    ASSERT_TRUE(secure.running()) << secure.start_error();
    const std::string from = secure.base_url() + std::string(kTokenPath);
    const std::string to = elsewhere_url(kTokenPath);
    secure.on("POST", kTokenPath, Reply::redirect(to, 307));
    write(config_file(), config_text(secure.base_url(), "username = \"alice\"\npassword = \"pw\"\n"));
    const std::string refusal = "redirect from " + from + " to " + to + kRefusalReason;
    struct Case {
        const char* lang;
        std::vector<std::string> args;
        bool cached_refresh_token;
        std::string err;
    };
    const std::vector<Case> cases{
        {kEnglish, {"auth", "login"}, false,
         "Error: Failed to send login request\n  Cause: error sending request for url (" + from + ")\n  Cause: " +
             refusal + "\n"},
        {kChinese, {"--json", "auth", "login"}, true,
         "{\n  \"cause\": [\n    \"error sending request for url (" + from + ")\",\n    \"" + refusal +
             "\"\n  ],\n  \"message\": \"登录请求发送失败\",\n  \"status\": \"error\"\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        secure.clear_requests();
        std::filesystem::remove(token_file());
        if (c.cached_refresh_token) write(token_file(), CachedToken{"old", "ref", 0, "password"}.serialize());
        RunResult result = run(c.args, {{"LANG", c.lang}, {"SSL_CERT_FILE", fake::test_certificate()->cert_path}});
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(secure.requests_to(kTokenPath).size(), c.cached_refresh_token ? 2u : 1u);
        EXPECT_TRUE(elsewhere.requests().empty());
    }
}

// After an https hop, the redirect to plain http is refused where it comes: the report names the token
// endpoint as the request's URL, and the hop and the http target as the ends of the refused redirect.
// One of the refresh and the login goes that way and the endpoint answers the other: a refused refresh
// is dropped and the login made; a refused login, after a refresh that the endpoint turned down, is
// what the report says.
TEST_F(LoginRedirect, FromHttpsToHttpIsRefusedAfterAnHttpsHop) {
    fake::FakePlatform secure(fake::Scheme::https);
    ASSERT_TRUE(secure.running()) << secure.start_error();
    secure.tokens().add_account("alice", "pw");
    secure.require_bearer(false);  // the hop is no token endpoint
    const std::string endpoint = secure.base_url() + std::string(kTokenPath);
    const std::string hop = secure.base_url() + "/hop";
    const std::string to = elsewhere_url(kTokenPath);
    secure.on("POST", "/hop", Reply::redirect(to, 307));
    write(config_file(), config_text(secure.base_url(), "username = \"alice\"\npassword = \"pw\"\n"));
    const std::string refresh_form =
        fmt::format("{}&grant_type=refresh_token&refresh_token=ref&{}", kPasswordPair, kLongScope);
    struct Case {
        std::string redirected_grant;  // the grant type whose request is sent to the hop
        std::string out;
        std::string err;
        std::string hopped_form;  // the form that reached the hop
    };
    const std::vector<Case> cases{
        {"refresh_token", "Login successful. Token cached.\n", "", refresh_form},
        {"password", "",
         "Error: Failed to send login request\n  Cause: error sending request for url (" + endpoint +
             ")\n  Cause: redirect from " + hop + " to " + to + kRefusalReason + "\n",
         kAliceForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirected_grant);
        secure.clear_requests();
        const std::string grant = "grant_type=" + c.redirected_grant;
        secure.on("POST", kTokenPath, [&secure, grant](const fake::RecordedRequest& request) {
            if (request.body.find(grant) != std::string::npos) return Reply::redirect("/hop", 307);
            return secure.tokens().answer(request.header("Content-Type"), request.body);
        });
        write(token_file(), CachedToken{"old", "ref", 0, "password"}.serialize());
        RunResult result =
            run({"auth", "login"}, {{"LANG", kEnglish}, {"SSL_CERT_FILE", fake::test_certificate()->cert_path}});
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(token_bodies(secure), (std::vector<std::string>{refresh_form, kAliceForm}));
        auto hopped = secure.requests_to("/hop");
        ASSERT_EQ(hopped.size(), 1u);
        EXPECT_EQ(hopped[0].body, c.hopped_form);
        EXPECT_TRUE(elsewhere.requests().empty());
    }
}

}  // namespace
}  // namespace nuvracli::e2e
