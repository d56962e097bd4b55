// The REST client in process against the fake platform: token acquisition and its cache, the
// request verbs, and the HTTP behaviour the commands rely on.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/client.h"
#include "config/temporary_home.h"
#include "e2e/token_forms.h"
#include "fake_platform/fake_platform.h"
#include "fake_platform/fake_proxy.h"
#include "fake_platform/test_certificate.h"

namespace nuvracli {
namespace {

using namespace std::chrono_literals;
using e2e::kLongScope;
using e2e::kPasswordPair;
using fake::FakePlatform;
using fake::kTokenPath;
using fake::Reply;

// The client pair sent with the developer grant in place of kPasswordPair; it matches
// developer_config's client_id and client_secret.
constexpr std::string_view kDeveloperPair = "client_id=developer-client-01&client_secret=developer-secret-01";
// The time the test clock starts at, so expiry times can be written exactly: a token valid for an
// hour expires at kNow + 3600, that is 1'700'003'600.
constexpr int64_t kNow = 1'700'000'000;

// Joins the parts with '&' as given and encodes nothing: form({"a=1", "b=2"}) is "a=1&b=2". A
// leading empty part leaves out empty, so the part after it gets no '&'.
std::string form(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out += (out.empty() ? "" : "&") + std::string(part);
    return out;
}

// Each test gets a temporary home, so token.json lives in a fresh configuration directory, and its
// own fake platform whose account alice has the password "p w&". Its space and ampersand show the
// form encoding, which sends it as p+w%26.
class ApiClientTest : public testing_support::TemporaryHome {
protected:
    void SetUp() override {
        TemporaryHome::SetUp();
        // An ASSERT in SetUp stops the test before its body runs, so no test talks to a platform
        // that failed to start.
        ASSERT_TRUE(platform.running()) << platform.start_error();
        platform.tokens().add_account("alice", "p w&");
    }

    // Password login for the account that SetUp adds; grant_type keeps its default.
    Config user_config() const {
        Config config = Config::defaults();
        config.server = platform.base_url();
        config.username = "alice";
        config.password = "p w&";
        return config;
    }

    // Client-credentials login: with grant_type "developer" the token request sends kDeveloperPair
    // and scope=nuvra, as TokenRequestsCarryTheFormsOfTheGrantType expects.
    Config developer_config() const {
        Config config = Config::defaults();
        config.server = platform.base_url();
        config.grant_type = "developer";
        config.client_id = "developer-client-01";
        config.client_secret = "developer-secret-01";
        return config;
    }

    // The client reads the time through a lambda that calls the fixture's clock member at each
    // use. Changing now, or replacing clock as
    // AClockBeforeTheEpochFailsBeforeTheCheckOrWhenStoring does, therefore also reaches clients
    // that were already made.
    ApiClient make_client(Config config, http::ClientSettings settings = {}) {
        auto client = ApiClient::create(std::move(config), std::move(settings), [this] { return clock(); });
        EXPECT_TRUE(client) << client.error().message;
        return std::move(client).value();
    }

    // A token.json the next client loads; `valid_for` seconds from the test's clock.
    void cache_token(std::string access, std::optional<std::string> refresh, int64_t valid_for) {
        // Saved as from a password grant, expiring valid_for seconds after the current now; a
        // valid_for of zero or less leaves it already expired.
        ASSERT_TRUE(store_token({std::move(access), std::move(refresh), now + valid_for, "password"}));
    }

    // A token the platform accepts, cached for an hour: no token request precedes a verb's.
    void cache_accepted_token(const std::string& access) {
        // Valid for an hour, far past the 60-second margin, so the client sends it as it is; the
        // platform, told to accept it, answers with the route's reply.
        platform.tokens().accept_access_token(access);
        cache_token(access, std::nullopt, 3600);
    }

    std::vector<std::string> token_bodies() const { return e2e::token_bodies(platform); }

    std::string token_file_text() const { return file_bytes(config_directory() / "token.json"); }

    // Declared before now but reading it only when called, so the order of initialization does not
    // matter. It returns a Result so that a test can make the clock fail.
    std::function<Result<int64_t>()> clock = [this]() -> Result<int64_t> { return now; };
    int64_t now = kNow;
    FakePlatform platform;
};

// A cached token serves only while it has more than 60 seconds left: 61 needs no request, while 60
// and an expired one (-5) each cost one token request. The platform keeps counting across the
// loop, so the second and third clients get tok-1 and tok-2.
TEST_F(ApiClientTest, ACachedTokenServesWhileValidForMoreThanSixtySeconds) {
    struct Case {
        int64_t valid_for;
        std::string token;
        size_t token_requests;
    };
    for (const Case& c : {Case{61, "cached", 0}, Case{60, "tok-1", 1}, Case{-5, "tok-2", 1}}) {
        SCOPED_TRACE(c.valid_for);
        platform.clear_requests();
        cache_token("cached", std::nullopt, c.valid_for);
        ApiClient client = make_client(user_config());
        EXPECT_EQ(client.get_token(), c.token);
        EXPECT_EQ(platform.requests().size(), c.token_requests);
    }
}

// With an expired cached token the client tries the refresh token once, even an empty one. Any
// refusal is followed by a single password login, and whichever request succeeds is what
// token.json and the client then hold.
TEST_F(ApiClientTest, ARefreshIsTriedOnceAndAnyFailureOfItFallsBackToTheLogin) {
    const std::string login = form({kPasswordPair, "grant_type=password&username=alice&password=p+w%26", kLongScope});
    struct Case {
        const char* name;
        std::string refresh_token;
        bool platform_knows_it;
        std::vector<std::string> bodies;
    };
    const std::vector<Case> cases{
        {"EmptyRefreshTokenIsSent", "", false,
         {form({kPasswordPair, "grant_type=refresh_token&refresh_token=", kLongScope}), login}},
        {"RejectedRefresh", "stale", false,
         {form({kPasswordPair, "grant_type=refresh_token&refresh_token=stale", kLongScope}), login}},
        {"AcceptedRefresh", "ref-ok", true,
         {form({kPasswordPair, "grant_type=refresh_token&refresh_token=ref-ok", kLongScope})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clear_requests();
        if (c.platform_knows_it) platform.tokens().accept_refresh_token(c.refresh_token, "nuvraDataClient");
        cache_token("expired", c.refresh_token, 0);
        ApiClient client = make_client(user_config());
        auto token = client.get_token();
        ASSERT_TRUE(token) << token.error().message;
        EXPECT_EQ(token_bodies(), c.bodies);
        // The fake platform pairs each access token with the refresh token of the same suffix,
        // tok-1 with ref-1, and gives a lifetime of 3600 s. The saved record also names the server
        // and the user.
        const CachedToken expected{
            *token, "ref" + token->substr(3), kNow + 3600, "password", platform.base_url(), "alice"};
        EXPECT_EQ(token_file_text(), expected.serialize());
        EXPECT_EQ(client.token()->serialize(), expected.serialize());
    }
}

TEST_F(ApiClientTest, TokenRequestsCarryTheFormsOfTheGrantType) {
    struct Case {
        const char* name;
        Config config;
        std::optional<std::string> cached_refresh;
        std::vector<std::string> bodies;
    };
    // With neither username nor password set the login is still sent, with both fields empty.
    Config no_user = user_config();
    no_user.username.reset();
    no_user.password.reset();
    Config password_grant = user_config();
    password_grant.grant_type = "password";
    const std::vector<Case> cases{
        {"UserWithoutCredentials", no_user, std::nullopt,
         {form({kPasswordPair, "grant_type=password&username=&password=", kLongScope})}},
        {"PasswordGrant", password_grant, std::nullopt,
         {form({kPasswordPair, "grant_type=password&username=alice&password=p+w%26", kLongScope})}},
        {"Developer", developer_config(), std::nullopt,
         {form({kDeveloperPair, "grant_type=client_credentials&scope=nuvra"})}},
        {"DeveloperRefreshKeepsTheLongScope", developer_config(), "r1",
         {form({kDeveloperPair, "grant_type=refresh_token&refresh_token=r1", kLongScope}),
          form({kDeveloperPair, "grant_type=client_credentials&scope=nuvra"})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clear_requests();
        // Removed so that only the case with a cached refresh token starts from a cache; the
        // others log in directly.
        std::filesystem::remove(config_directory() / "token.json");
        if (c.cached_refresh) cache_token("expired", c.cached_refresh, 0);
        ApiClient client = make_client(c.config);
        // The result is left unread: only the bodies of the token requests matter here.
        client.get_token();
        EXPECT_EQ(token_bodies(), c.bodies);
        // Every token request, refresh or login, is a form POST without an Authorization header.
        for (const auto& request : platform.requests_to(kTokenPath)) {
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
            EXPECT_FALSE(request.has_header("Authorization"));
        }
    }
}

// The token answer is parsed whatever its HTTP status. A 500 carrying a token still yields a
// token, while an OAuth error object, an empty body or an HTML page each fail as a body that could
// not be decoded.
TEST_F(ApiClientTest, LoginAnswersAreReadWhateverTheirStatus) {
    struct Case {
        const char* name;
        std::optional<Reply> reply;  // none: the platform's own token endpoint
        Config config;
        std::vector<std::string> chain;  // empty: a token is obtained
    };
    const std::string parse_failed = "Failed to parse login response, please check server URL";
    Config wrong_password = user_config();
    wrong_password.password = "wrong";
    const std::vector<Case> cases{
        {"OAuthErrorObject", std::nullopt, wrong_password,
         {parse_failed, "error decoding response body", "missing field `access_token` at line 1 column 25"}},
        {"EmptyBody", Reply::json(""), user_config(),
         {parse_failed, "error decoding response body", "EOF while parsing a value at line 1 column 0"}},
        {"HtmlPage", Reply{.status = 502, .body = "<html></html>", .content_type = "text/html"}, user_config(),
         {parse_failed, "error decoding response body", "expected value at line 1 column 1"}},
        {"ErrorStatusWithAToken", Reply::json(R"({"access_token":"t500","expires_in":10,"token_type":"B"})", 500),
         user_config(), {}},
        {"BodyBrokenOff", Reply{.body = R"({"access_token":"t")", .cut_body_at = 5}, user_config(),
         {parse_failed, "error reading a body from connection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clear_routes();
        // Routes are cleared for each case. When a case has no reply, the platform's own token
        // endpoint answers, and it refuses the wrong password.
        if (c.reply) platform.on("POST", kTokenPath, *c.reply);
        ApiClient client = make_client(c.config);
        auto token = client.get_token();
        if (c.chain.empty()) {
            EXPECT_TRUE(token) << token.error().message;
            continue;
        }
        ASSERT_FALSE(token);
        auto chain = token.error().chain();
        // Only as many causes as the case expects are compared, so deeper causes are not pinned; a
        // chain shorter than expected still fails the comparison.
        chain.resize(std::min(chain.size(), c.chain.size()));
        EXPECT_EQ(chain, c.chain);
    }
}

// A login that never reaches a server fails as "Failed to send login request" with two causes. The
// first names the full token URL: the server followed by /idserver/core/connect/token.
TEST_F(ApiClientTest, ALoginThatCannotBeSentNamesTheEndpoint) {
    Config config = user_config();
    config.server = "http://127.0.0.1:1";
    ApiClient client = make_client(config);
    auto token = client.get_token();
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error().message, "Failed to send login request");
    ASSERT_EQ(token.error().causes.size(), 2u);
    EXPECT_EQ(token.error().causes[0], "error sending request for url (http://127.0.0.1:1/idserver/core/connect/token)");
}

// The expiry is the clock plus expires_in, held within int64: 3600 gives kNow + 3600, -100 gives a
// time already past, and the largest int64 stays the largest instead of overflowing. The same
// record is returned, held by the client and written to token.json, with no user and with the
// developer client id.
TEST_F(ApiClientTest, SavedTokensExpireAfterTheirLifetimeHeldWithinRange) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t expires_in;
        int64_t expires_at;
    };
    ApiClient client = make_client(developer_config());
    for (const Case& c : {Case{3600, kNow + 3600}, Case{-100, kNow - 100}, Case{kMax, kMax}}) {
        SCOPED_TRACE(c.expires_in);
        auto saved = client.save_token({"a", c.expires_in, "Bearer", std::nullopt});
        ASSERT_TRUE(saved);
        const CachedToken expected{"a", std::nullopt, c.expires_at, "client_credentials",
                                   platform.base_url(), std::nullopt, "developer-client-01"};
        EXPECT_EQ(saved->serialize(), expected.serialize());
        EXPECT_EQ(client.token()->serialize(), expected.serialize());
        EXPECT_EQ(token_file_text(), expected.serialize());
    }
}

// token.json becomes a directory after the client has loaded the cache, so every save fails. The
// refresh is accepted, but its token cannot be saved, so the client logs in; that save fails as
// well, and only the operating system's message is returned. Two token requests went out, and the
// client still holds the old token.
TEST_F(ApiClientTest, AnUnwritableTokenFileDropsTheRefreshAndFailsTheLogin) {
    platform.tokens().accept_refresh_token("ref-ok", "nuvraDataClient");
    cache_token("old", "ref-ok", 0);
    ApiClient client = make_client(user_config());
    std::filesystem::remove(config_directory() / "token.json");
    std::filesystem::create_directory(config_directory() / "token.json");
    auto token = client.get_token();
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error().chain(), std::vector<std::string>{"Is a directory (os error 21)"});
    EXPECT_EQ(token_bodies().size(), 2u);
    EXPECT_EQ(client.token()->access_token, "old");
}

// With a clock that fails and a cached token, the failure comes before the token's validity is
// checked, so nothing is sent and the file stays. Without a cache, the login is sent, storing its
// answer fails, and no token.json is written.
TEST_F(ApiClientTest, AClockBeforeTheEpochFailsBeforeTheCheckOrWhenStoring) {
    clock = []() -> Result<int64_t> { return fail("system clock is set before the Unix epoch"); };
    for (bool cached : {true, false}) {
        SCOPED_TRACE(cached);
        platform.clear_requests();
        std::filesystem::remove(config_directory() / "token.json");
        if (cached) cache_token("cached", "r", 3600);
        ApiClient client = make_client(user_config());
        auto token = client.get_token();
        ASSERT_FALSE(token);
        EXPECT_EQ(token.error().message, "system clock is set before the Unix epoch");
        EXPECT_EQ(platform.requests().size(), cached ? 0u : 1u);
        EXPECT_EQ(std::filesystem::exists(config_directory() / "token.json"), cached);
    }
}

// A token living 60 s is never served from the cache, yet the one just obtained still carries its
// own request. The second call therefore refreshes with ref-1 and gets tok-2, as the third
// request's body shows.
TEST_F(ApiClientTest, AShortLivedTokenServesTheRequestThatObtainedIt) {
    platform.tokens().set_expires_in(60);
    platform.on("GET", "/api/x", Reply::json("{}"));
    ApiClient client = make_client(user_config());
    ASSERT_TRUE(client.get("/api/x"));
    ASSERT_TRUE(client.get("/api/x"));
    std::vector<std::string> seen;
    for (const auto& request : platform.requests()) {
        seen.push_back(request.method + " " + request.target + " " + request.header("Authorization").value_or("-"));
    }
    const std::string token_post = "POST " + std::string(kTokenPath) + " -";
    EXPECT_EQ(seen, (std::vector<std::string>{token_post, "GET /api/x Bearer tok-1", token_post, "GET /api/x Bearer tok-2"}));
    EXPECT_EQ(platform.requests()[2].body, form({kPasswordPair, "grant_type=refresh_token&refresh_token=ref-1", kLongScope}));
}

// One verb call and the request it must produce; a body of nullopt means no Content-Type header
// and an empty body.
struct VerbCase {
    const char* name;
    std::function<Result<http::Response>(ApiClient&)> call;
    std::string method;
    std::string target;
    std::optional<std::string> body;
};

TEST_F(ApiClientTest, VerbsSendExactlyTheirRequests) {
    const std::vector<VerbCase> cases{
        {"Get", [](ApiClient& c) { return c.get("/api/client/v2/box/grouped?lite=true&n=a%20b"); }, "GET",
         "/api/client/v2/box/grouped?lite=true&n=a%20b", std::nullopt},
        {"Delete", [](ApiClient& c) { return c.del("/api/x/5"); }, "DELETE", "/api/x/5", std::nullopt},
        {"PostSortsMapKeys",
         [](ApiClient& c) {
             // json_body writes the object's keys in sorted order, whatever order they were given
             // in.
             return c.post("/api/x", json_body(json::Object{{"skipCount", 0}, {"maxResultCount", 10}}));
         },
         "POST", "/api/x", R"({"maxResultCount":10,"skipCount":0})"},
        {"PutKeepsTheTextAsGiven", [](ApiClient& c) { return c.put("/api/x", R"({"z":"中","a":1})"); }, "PUT",
         "/api/x", R"({"z":"中","a":1})"},
        {"PostNoIds", [](ApiClient& c) { return c.post_ids("/api/ids", {}); }, "POST", "/api/ids", "[]"},
        {"PostIds",
         [](ApiClient& c) {
             const int64_t ids[] = {5, -1};
             return c.post_ids("/api/ids", ids);
         },
         "POST", "/api/ids", "[5,-1]"},
        {"PostIdsWithAllDigits",
         [](ApiClient& c) {
             // 2^53 + 1, which a double cannot hold exactly, and the smallest int64: the expected
             // body requires both written with all their digits.
             const int64_t ids[] = {9007199254740993, std::numeric_limits<int64_t>::min()};
             return c.post_ids("/api/ids", ids);
         },
         "POST", "/api/ids", "[9007199254740993,-9223372036854775808]"},
    };
    // With the accepted token cached, each verb makes exactly one request, and no token request
    // comes before it.
    cache_accepted_token("planted");
    ApiClient client = make_client(user_config());
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clear_requests();
        // Each case's route answers 204 with no body, so every verb gets a success to check.
        platform.on(c.method, c.target, Reply::empty(204));
        auto response = c.call(client);
        ASSERT_TRUE(response) << response.error().message;
        EXPECT_EQ(response->status, 204);
        auto request = platform.last_request();
        ASSERT_TRUE(request);
        EXPECT_EQ(platform.requests().size(), 1u);
        EXPECT_EQ(request->method, c.method);
        EXPECT_EQ(request->target, c.target);
        EXPECT_EQ(request->header("Authorization"), "Bearer planted");
        EXPECT_EQ(request->header("Accept"), "*/*");
        EXPECT_EQ(request->header("Content-Type"), c.body ? std::optional<std::string>("application/json") : std::nullopt);
        EXPECT_EQ(request->body, c.body.value_or(""));
        // Headers that an HTTP library may add by default are not sent at all.
        for (const char* absent : {"User-Agent", "Accept-Encoding", "Cookie"}) EXPECT_FALSE(request->has_header(absent)) << absent;
    }
}

// A trailing slash on the server is kept and the path is appended as it is, so the request goes to
// //api/x?q=1.
TEST_F(ApiClientTest, TheServerTextAndThePathAreJoinedUnchanged) {
    cache_accepted_token("planted");
    Config config = user_config();
    config.server += "/";
    platform.on("GET", "//api/x?q=1", Reply::json("{}"));
    ApiClient client = make_client(config);
    ASSERT_TRUE(client.get("/api/x?q=1"));
    EXPECT_EQ(platform.last_request()->target, "//api/x?q=1");
}

// A request that cannot be built fails as "builder error" with one cause, and nothing reaches the
// platform. Two cases cause it here: a server that is no URL, and a cached token whose control
// character cannot go into a header value.
TEST_F(ApiClientTest, RequestsThatCannotBeFormedAreBuilderErrorsAndSendNothing) {
    struct Case {
        const char* name;
        std::string server;
        std::string token;
        std::optional<std::string> cause;  // none: the URL parser's message
    };
    const std::vector<Case> cases{
        {"ServerIsNoUrl", "not a url", "planted", std::nullopt},
        {"TokenWithAControlCharacter", platform.base_url(), "bad\x01token", "failed to parse header value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clear_requests();
        cache_token(c.token, std::nullopt, 3600);
        Config config = user_config();
        config.server = c.server;
        ApiClient client = make_client(config);
        auto response = client.get("/api/x");
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().message, "builder error");
        ASSERT_EQ(response.error().causes.size(), 1u);
        if (c.cause) {
            EXPECT_EQ(response.error().causes[0], *c.cause);
        }
        EXPECT_TRUE(platform.requests().empty());
    }
}

TEST_F(ApiClientTest, RedirectsCarryTheTokenOnlyToTheSameHost) {
    cache_accepted_token("planted");
    platform.require_bearer(false);
    platform.on("GET", "/t", Reply::json("{}"));
    ApiClient client = make_client(user_config());
    struct Case {
        std::string host;
        std::optional<std::string> authorization;
    };
    for (const Case& c : {Case{"127.0.0.1", "Bearer planted"}, Case{"localhost", std::nullopt}}) {
        SCOPED_TRACE(c.host);
        platform.clear_requests();
        platform.on("GET", "/r", Reply::redirect(platform.url_with_host(c.host) + "/t"));
        auto response = client.get("/r");
        ASSERT_TRUE(response) << response.error().message;
        auto followed = platform.requests_to("/t");
        ASSERT_EQ(followed.size(), 1u);
        EXPECT_EQ(followed[0].header("Authorization"), c.authorization);
    }
}

// The secure platform serves HTTPS with the test certificate. Without ca_file the send fails with
// a single cause; with ca_file naming that certificate, the request succeeds.
TEST_F(ApiClientTest, CertificatesAreVerifiedAgainstTheTrustedOnes) {
    FakePlatform secure(fake::Scheme::https);
    ASSERT_TRUE(secure.running()) << secure.start_error();
    secure.tokens().accept_access_token("planted");
    secure.on("GET", "/api/x", Reply::json("{}"));
    cache_token("planted", std::nullopt, 3600);
    Config config = user_config();
    config.server = secure.base_url();
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        http::ClientSettings settings;
        if (trusted) settings.ca_file = fake::test_certificate()->cert_path;
        ApiClient client = make_client(config, settings);
        auto response = client.get("/api/x");
        if (trusted) {
            EXPECT_TRUE(response) << response.error().message;
        } else {
            ASSERT_FALSE(response);
            EXPECT_EQ(response.error().message, "error sending request for url (" + secure.base_url() + "/api/x)");
            EXPECT_EQ(response.error().causes.size(), 1u);
        }
    }
}

// The body is cut off after 4 bytes. For a 200 the response itself comes back, and only reading
// its JSON fails. For a 404 the failure is the status message, which then carries no body text,
// not even the four bytes sent.
TEST_F(ApiClientTest, ABodyBrokenOffAfterTheHeadersFailsOnlyItsReading) {
    cache_accepted_token("planted");
    platform.on("GET", "/cut", Reply{.body = R"({"a":[1,2,3]})", .cut_body_at = 4});
    platform.on("GET", "/cut-error", Reply{.status = 404, .body = "missing box", .cut_body_at = 4});
    ApiClient client = make_client(user_config());
    auto response = client.get("/cut");
    ASSERT_TRUE(response) << response.error().message;
    auto answer = read_json_answer(*response);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, "error reading a body from connection");
    auto failed = client.get("/cut-error");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "Resource not found: ");
}

// The reply waits 5 s against a timeout of 300 ms, so the send fails with "operation timed out" as
// its one cause.
TEST_F(ApiClientTest, ARequestOutlivingTheTimeoutFails) {
    cache_accepted_token("planted");
    platform.on("GET", "/slow", Reply{.body = "{}", .delay = 5s});
    ApiClient client = make_client(user_config(), http::ClientSettings{.timeout = 300ms});
    auto response = client.get("/slow");
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().chain(), (std::vector<std::string>{
                                            "error sending request for url (" + platform.base_url() + "/slow)",
                                            "operation timed out"}));
}

// With no_proxy empty the request goes through the proxy, which sees the absolute URL as its
// target. With no_proxy naming the platform's host, the proxy sees nothing.
TEST_F(ApiClientTest, AProxyIsUsedUnlessTheHostIsExempt) {
    fake::FakeProxy proxy;
    ASSERT_TRUE(proxy.running()) << proxy.start_error();
    cache_accepted_token("planted");
    platform.on("GET", "/api/x", Reply::json("{}"));
    for (std::string no_proxy : {"", "127.0.0.1"}) {
        SCOPED_TRACE(no_proxy);
        proxy.clear_seen();
        http::ClientSettings settings;
        settings.proxies = {.http = proxy.base_url(), .no_proxy = no_proxy};
        ApiClient client = make_client(user_config(), settings);
        ASSERT_TRUE(client.get("/api/x"));
        auto seen = proxy.seen();
        if (no_proxy.empty()) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].target, platform.base_url() + "/api/x");
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
}

// Each failing status becomes a single message with no causes. The code header is read whatever
// the case of its name, yet a 401 reports a failed login without its code, and without a code the
// status line and body make the message. Each time one request is sent, with no retry, and both
// the held token and token.json stay as they were.
TEST_F(ApiClientTest, AFailedStatusIsItsMessageAndChangesNothing) {
    struct Case {
        const char* name;
        Reply reply;
        std::string message;
    };
    Reply coded = Reply::json("box offline", 500);
    coded.headers.add("X-Nuvra-Code", "1001");
    Reply rejected = Reply::json("expired", 401);
    rejected.headers.add("x-nuvra-code", "7");
    const std::vector<Case> cases{
        {"CodeHeader", coded, "API error (code: 1001): box offline"},
        {"Unauthorized", rejected, "Auth failed, please re-login (nuvracli auth login)"},
        {"NoCode", Reply::json("down", 503), "HTTP 503 Service Unavailable : down"},
    };
    cache_accepted_token("planted");
    const std::string cached = token_file_text();
    ApiClient client = make_client(user_config());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clear_requests();
        platform.on("GET", "/api/x", c.reply);
        auto response = client.get("/api/x");
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().chain(), std::vector<std::string>{c.message});
        EXPECT_EQ(platform.requests().size(), 1u);
        EXPECT_EQ(client.token()->access_token, "planted");
        EXPECT_EQ(token_file_text(), cached);
    }
}

}  // namespace
}  // namespace nuvracli
