/*
 * Exercises the fake platform over real loopback connections: each test starts its own
 * FakePlatform, programs token settings or routes, sends requests through httplib clients or raw
 * sockets, and checks both the answers and what the platform recorded. The raw-socket helpers send
 * bytes exactly as written, so tests can control header spelling, duplicate headers, framing and
 * oversized targets. The fixture registers alice's password before every test, and most route
 * tests switch the bearer check off so that only routing is under test. The demo cases at the end
 * check the answers that program_demo_account computes from each request.
 */
#include "fake_platform/fake_platform.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "fake_platform/demo_account.h"
#include "fake_platform/loopback_socket.h"
#include "fake_platform/test_certificate.h"

namespace nuvracli::fake {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// The token endpoint takes this as the Content-Type; the grant cases show that a charset parameter
// after it is still accepted, while a JSON type is refused as invalid_request.
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";
// The form-encoded password "s3cr%26t+x" decodes to "s3cr&t x" (%26 is "&", "+" is a space), the
// password the fixture registers for alice.
constexpr std::string_view kPasswordForm =
    "client_id=nuvraDataClient&client_secret=5cf7f1ac5be562d581e12246f309dfe1&grant_type=password"
    "&username=alice&password=s3cr%26t+x&scope=openid+offline_access+nuvra+email+profile";

// Sends `request` as it stands and gives back every byte the server answers until it closes.
std::string raw_exchange(int port, std::string_view request) {
    // If the connection cannot be made, fd() is negative and the answer stays empty.
    const Socket connection = connect_to_loopback(port);
    std::string answer;
    // Reading ends only when recv returns 0 or an error, so callers send "Connection: close" or
    // program a reply after which the server closes the connection.
    if (connection.fd() >= 0 && send_all(connection.fd(), request)) {
        char chunk[4096];
        for (ssize_t got; (got = ::recv(connection.fd(), chunk, sizeof chunk, 0)) > 0;) {
            answer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    return answer;
}

// Sends each request over one connection, each once the answer to the one before it has come,
// and gives back the answers that came whole.
std::vector<std::string> exchange_in_turn(int port, const std::vector<std::string>& requests) {
    // One connection for every request, so the tests can watch what a request does to the next one
    // on the same connection.
    const Socket connection = connect_to_loopback(port);
    std::vector<std::string> answers;
    for (const auto& request : requests) {
        // Stops sending once the connection failed or a send did not go through; the answers
        // gathered so far are returned.
        if (connection.fd() < 0 || !send_all(connection.fd(), request)) break;
        std::string answer;
        // wanted stays npos until the head is complete and names a Content-Length, so until then
        // the loop keeps reading.
        for (std::size_t wanted = std::string::npos; answer.size() < wanted;) {
            char chunk[4096];
            const ssize_t got = ::recv(connection.fd(), chunk, sizeof chunk, 0);
            // A close or error in mid-answer drops the partial answer and returns only the whole
            // ones, which is why the tests check the count.
            if (got <= 0) return answers;
            answer.append(chunk, static_cast<std::size_t>(got));
            const std::size_t head_end = answer.find("\r\n\r\n");
            const std::size_t length_at = answer.find("Content-Length: ");
            // length_at must fall before the end of the head, so a body that happens to contain
            // "Content-Length: " is not taken for the header; an answer whose head lacks the
            // header never sets wanted and is read until close.
            if (head_end != std::string::npos && length_at < head_end) {
                // 16 is the length of "Content-Length: ", and stoul stops at the "\r" after the
                // digits; a head ending at index 100 with "Content-Length: 2" gives wanted = 100 +
                // 4 + 2 = 106.
                wanted = head_end + 4 + std::stoul(answer.substr(length_at + 16));
            }
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

// Some tests reach the platform under the name localhost, which must name 127.0.0.1, where it
// listens: /etc/hosts says so on most systems, but a bare chroot has none. Empty when it does,
// else what these tests need and what the resolver said.
std::string localhost_problem() {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    constexpr std::string_view kNeed =
        "this test needs the name localhost to resolve to 127.0.0.1 (as /etc/hosts says on most systems)";
    addrinfo* found = nullptr;
    if (const int failed = ::getaddrinfo("localhost", nullptr, &hints, &found); failed != 0) {
        return fmt::format("{}, and here it does not resolve: {}", kNeed, ::gai_strerror(failed));
    }
    bool loopback = false;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        loopback |= reinterpret_cast<const sockaddr_in*>(address->ai_addr)->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    }
    ::freeaddrinfo(found);
    // An empty string means the name is usable; callers assert that it is empty and print the
    // message otherwise.
    return loopback ? "" : fmt::format("{}, and here it names other addresses only", kNeed);
}

// The platform is declared before the client, so members are built in that order and base_url()
// already holds the platform's port when the client is constructed.
class FakePlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A server that failed to start ends the test here, with start_error() giving the reason.
        ASSERT_TRUE(platform.running()) << platform.start_error();
        // Matches the decoded password of kPasswordForm, so a password grant with it succeeds.
        platform.tokens().add_account("alice", "s3cr&t x");
    }

    httplib::Result post_form(std::string_view body) {
        return client.Post(std::string(kTokenPath), std::string(body), std::string(kFormType));
    }

    // Logs in with the password grant and gives the bearer header for the token.
    httplib::Headers logged_in() {
        // EXPECT rather than ASSERT, because ASSERT cannot return a value; a failed login is
        // recorded and the test goes on.
        auto answer = post_form(kPasswordForm);
        EXPECT_TRUE(answer && answer->status == 200);
        // With no token issued, value_or("") sends a bare "Bearer ", which the bearer check
        // answers with 401 instead of the test crashing.
        return {{"Authorization", "Bearer " + platform.tokens().last_access_token().value_or("")}};
    }

    FakePlatform platform;
    httplib::Client client{platform.base_url()};
};

// One token request: its Content-Type and form body, plus the exact status and JSON body it should
// get back.
struct GrantCase {
    std::string name;
    std::string content_type;
    std::string body;
    int status;
    std::string answer;
};

// Each case gets a fresh platform, so every successful grant is the first one issued and is
// expected as "tok-1" (and "ref-1").
TEST(FakePlatformTokens, GrantsAreCheckedFieldByField) {
    const std::string password_pair = "client_id=nuvraDataClient&client_secret=5cf7f1ac5be562d581e12246f309dfe1";
    const std::string developer_pair = "client_id=developer-client-01&client_secret=developer-secret-01";
    const std::string user_scope = "&scope=openid+offline_access+nuvra+email+profile";
    const std::string form(kFormType);
    // The password pair goes with the password and refresh grants and the user scope, the
    // developer pair with client_credentials and scope "nuvra"; mixing pair, grant and scope gives
    // invalid_client or invalid_scope, and client_credentials returns no refresh token.
    const std::vector<GrantCase> cases = {
        {"password", form, std::string(kPasswordForm), 200,
         R"({"access_token":"tok-1","expires_in":3600,"token_type":"Bearer","refresh_token":"ref-1"})"},
        {"content type with charset", form + "; charset=UTF-8", std::string(kPasswordForm), 200,
         R"({"access_token":"tok-1","expires_in":3600,"token_type":"Bearer","refresh_token":"ref-1"})"},
        {"client credentials", form, developer_pair + "&grant_type=client_credentials&scope=nuvra", 200,
         R"({"access_token":"tok-1","expires_in":3600,"token_type":"Bearer"})"},
        {"wrong password", form, password_pair + "&grant_type=password&username=alice&password=s3cr%26t" + user_scope,
         400, R"({"error":"invalid_grant"})"},
        {"unknown user", form, password_pair + "&grant_type=password&username=bob&password=s3cr%26t+x" + user_scope,
         400, R"({"error":"invalid_grant"})"},
        {"password without password", form, password_pair + "&grant_type=password&username=alice" + user_scope, 400,
         R"({"error":"invalid_grant"})"},
        {"password with the developer pair", form,
         developer_pair + "&grant_type=password&username=alice&password=s3cr%26t+x" + user_scope, 400,
         R"({"error":"invalid_client"})"},
        {"password with the developer scope", form,
         password_pair + "&grant_type=password&username=alice&password=s3cr%26t+x&scope=nuvra", 400,
         R"({"error":"invalid_scope"})"},
        {"client credentials with the password pair", form,
         password_pair + "&grant_type=client_credentials&scope=nuvra", 400, R"({"error":"invalid_client"})"},
        {"client credentials with the user scope", form, developer_pair + "&grant_type=client_credentials" + user_scope,
         400, R"({"error":"invalid_scope"})"},
        {"refresh with an unknown token", form, password_pair + "&grant_type=refresh_token&refresh_token=ref-9" + user_scope,
         400, R"({"error":"invalid_grant"})"},
        {"unknown grant", form, password_pair + "&grant_type=implicit", 400, R"({"error":"unsupported_grant_type"})"},
        {"no grant", form, password_pair, 400, R"({"error":"invalid_request"})"},
        {"repeated field", form, std::string(kPasswordForm) + "&scope=nuvra", 400, R"({"error":"invalid_request"})"},
        {"malformed escape", form, password_pair + "&grant_type=password&username=%G1", 400,
         R"({"error":"invalid_request"})"},
        {"JSON body", "application/json", std::string(kPasswordForm), 400, R"({"error":"invalid_request"})"},
    };
    // Each case runs in its own platform, so no token issued by one case is seen by the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.tokens().add_account("alice", "s3cr&t x");
        httplib::Client client(platform.base_url());
        auto answer = client.Post(std::string(kTokenPath), c.body, c.content_type);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.answer);
        // Errors as well as grants come back as application/json.
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    }
}

// The first post issues tok-1 and ref-1. The developer client's try is refused and does not use up
// ref-1, since the right client then refreshes with it; a second use is refused, and tok-1 stays
// valid beside tok-2.
TEST_F(FakePlatformTest, RefreshTokenIsGoodForOneRefreshByItsOwnClient) {
    ASSERT_EQ(post_form(kPasswordForm)->status, 200);
    const std::string refresh = "&grant_type=refresh_token&refresh_token=ref-1&scope=openid+offline_access+nuvra+email+profile";
    auto by_developer = post_form("client_id=developer-client-01&client_secret=developer-secret-01" + refresh);
    EXPECT_EQ(by_developer->body, R"({"error":"invalid_grant"})");

    auto refreshed = post_form("client_id=nuvraDataClient&client_secret=5cf7f1ac5be562d581e12246f309dfe1" + refresh);
    EXPECT_EQ(refreshed->body,
              R"({"access_token":"tok-2","expires_in":3600,"token_type":"Bearer","refresh_token":"ref-2"})");
    auto again = post_form("client_id=nuvraDataClient&client_secret=5cf7f1ac5be562d581e12246f309dfe1" + refresh);
    EXPECT_EQ(again->body, R"({"error":"invalid_grant"})");
    EXPECT_TRUE(platform.tokens().is_valid_access_token("tok-1"));
    EXPECT_TRUE(platform.tokens().is_valid_access_token("tok-2"));
}

// The settings go into the answer as they stand: a negative expires_in is sent unchanged, no
// refresh token is issued, and a planted refresh token is honoured for the client it was planted
// for.
TEST_F(FakePlatformTest, PlantedRefreshTokenAndTokenSettings) {
    platform.tokens().set_expires_in(-5);
    platform.tokens().set_issue_refresh_tokens(false);
    platform.tokens().set_developer_client({"dev", "s"});
    platform.tokens().accept_refresh_token("planted", "dev");
    auto refreshed = post_form(
        "client_id=dev&client_secret=s&grant_type=refresh_token&refresh_token=planted"
        "&scope=openid+offline_access+nuvra+email+profile");
    EXPECT_EQ(refreshed->body, R"({"access_token":"tok-1","expires_in":-5,"token_type":"Bearer"})");
}

// A route on the token path wins over the issuer, so no token is issued at all.
TEST_F(FakePlatformTest, ProgrammedTokenAnswerReplacesTheGrants) {
    platform.on("POST", kTokenPath, Reply{.status = 500, .body = "down", .content_type = "text/plain"});
    auto answer = post_form(kPasswordForm);
    EXPECT_EQ(answer->status, 500);
    EXPECT_EQ(answer->body, "down");
    EXPECT_FALSE(platform.tokens().last_access_token());
}

// In order: no header gives 401; "tok-1" is refused because nothing has been issued yet; a real
// login passes; an accepted token passes until revoke_all(); with the check off, bare requests
// reach the route.
TEST_F(FakePlatformTest, BearerCheckComesBeforeTheRoutes) {
    platform.on("GET", "/api/v2/control/groups", Reply::json("[]"));
    EXPECT_EQ(client.Get("/api/v2/control/groups")->status, 401);
    EXPECT_EQ(client.Get("/api/v2/control/groups", {{"Authorization", "Bearer tok-1"}})->status, 401);
    EXPECT_EQ(client.Get("/api/v2/control/groups", logged_in())->status, 200);

    platform.tokens().accept_access_token("from-token-json");
    EXPECT_EQ(client.Get("/api/v2/control/groups", {{"Authorization", "Bearer from-token-json"}})->status, 200);
    platform.tokens().revoke_all();
    EXPECT_EQ(client.Get("/api/v2/control/groups", {{"Authorization", "Bearer from-token-json"}})->status, 401);
    platform.require_bearer(false);
    EXPECT_EQ(client.Get("/api/v2/control/groups")->status, 200);
}

// The bearer check is off so that every status below comes from route matching alone.
TEST_F(FakePlatformTest, RoutesMatchMethodAndTargetExactly) {
    platform.require_bearer(false);
    platform.on("GET", "/api/client/v2/box/grouped?lite=true", Reply::json("[1]"));
    platform.on("GET", "/api/v2/box/5/alarm/data?*", Reply::json("[2]"));
    struct Case {
        std::string method;
        std::string target;
        int status;
        std::string body;
    };
    // An exact target needs the same query, method included; the "?*" route matches box 5 with any
    // query or none, but not box 6.
    const std::vector<Case> cases = {
        {"GET", "/api/client/v2/box/grouped?lite=true", 200, "[1]"},
        {"GET", "/api/client/v2/box/grouped", 404, "no route for GET /api/client/v2/box/grouped"},
        {"GET", "/api/client/v2/box/grouped?lite=false", 404, "no route for GET /api/client/v2/box/grouped?lite=false"},
        {"DELETE", "/api/client/v2/box/grouped?lite=true", 404,
         "no route for DELETE /api/client/v2/box/grouped?lite=true"},
        {"GET", "/api/v2/box/5/alarm/data?beginTime=1&endTime=2", 200, "[2]"},
        {"GET", "/api/v2/box/5/alarm/data", 200, "[2]"},
        {"GET", "/api/v2/box/6/alarm/data?beginTime=1", 404, "no route for GET /api/v2/box/6/alarm/data?beginTime=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        // A hand-built Request lets the test choose any method and put the target, query included,
        // in path unchanged.
        httplib::Request request;
        request.method = c.method;
        request.path = c.target;
        auto answer = client.send(request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.body);
    }
}

// The check is off so the statuses come from the route alone.
TEST_F(FakePlatformTest, QueuedRepliesComeOnceEachBeforeTheFixedOne) {
    platform.require_bearer(false);
    platform.enqueue("GET", "/q", Reply::json("1"));
    platform.enqueue("GET", "/q", Reply::json("2", 503));
    // Two queued replies are used in order; after them the route has no fixed answer, so the third
    // GET gets 404.
    EXPECT_EQ(client.Get("/q")->body, "1");
    EXPECT_EQ(client.Get("/q")->status, 503);
    EXPECT_EQ(client.Get("/q")->status, 404);
    // With a fixed reply present, a queued one still comes first, and the fixed one then repeats;
    // clear_routes() drops both.
    platform.on("GET", "/q", Reply::json("fixed"));
    platform.enqueue("GET", "/q", Reply::json("3"));
    EXPECT_EQ(client.Get("/q")->body, "3");
    EXPECT_EQ(client.Get("/q")->body, "fixed");
    EXPECT_EQ(client.Get("/q")->body, "fixed");
    platform.clear_routes();
    EXPECT_EQ(client.Get("/q")->status, 404);
}

TEST_F(FakePlatformTest, RecordsEachRequestAsSent) {
    platform.require_bearer(false);
    using namespace std::string_literals;
    // The string literal suffix keeps the embedded NUL and "tail"; a plain char array would end
    // the string at the NUL.
    const std::string body = "{\"a\":\"\xe4\xb8\xad\"}\0tail"s;
    // Sent raw so the target keeps its percent escapes and the same header goes out under two
    // spellings.
    raw_exchange(platform.port(), "POST /api/a%2Fb?x=%20y&z=+ HTTP/1.1\r\nHost: h\r\nX-Mixed-Case: v1\r\n"
                                  "x-mixed-case: v2\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body);
    raw_exchange(platform.port(), "GET /api/a%2Fb HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");

    auto recorded = platform.requests();
    ASSERT_EQ(recorded.size(), 2u);
    const RecordedRequest& post = recorded[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/api/a%2Fb?x=%20y&z=+");
    EXPECT_EQ(post.path(), "/api/a%2Fb");
    EXPECT_EQ(post.query(), "x=%20y&z=+");
    EXPECT_EQ(post.version, "HTTP/1.1");
    EXPECT_EQ(post.body, body);
    // The lookup ignores case and gives the first of the duplicates.
    EXPECT_EQ(post.header("X-MIXED-CASE"), "v1");
    // count() counts both spellings of the name.
    EXPECT_EQ(post.headers.count("x-mixed-case"), 2u);
    EXPECT_FALSE(post.has_header("Authorization"));
    std::vector<std::pair<std::string, std::string>> headers;
    for (const auto& header : post.headers) headers.emplace_back(header.name, header.value);
    // Headers come back in the order sent, with each client's spelling.
    EXPECT_EQ(headers, (std::vector<std::pair<std::string, std::string>>{{"Host", "h"},
                                                                          {"X-Mixed-Case", "v1"},
                                                                          {"x-mixed-case", "v2"},
                                                                          {"Content-Length", std::to_string(body.size())},
                                                                          {"Connection", "close"}}));

    // requests_to() compares the path as sent, so "%2F" is not decoded into "/".
    EXPECT_EQ(platform.requests_to("/api/a%2Fb").size(), 2u);
    EXPECT_EQ(platform.requests_to("/api/a/b").size(), 0u);
    // The two requests were sent in turn, so the last one recorded is the GET.
    EXPECT_EQ(platform.last_request()->method, "GET");
    platform.clear_requests();
    EXPECT_TRUE(platform.requests().empty());
    EXPECT_FALSE(platform.last_request());
}

// One connection carries requests one after the other; each is recorded with its own head,
// whatever its body holds and however it is framed.
TEST_F(FakePlatformTest, RecordsEveryRequestOfAConnectionWithItsOwnHead) {
    platform.require_bearer(false);
    // A body that contains the end of a head and a request line, to show it is not read as a
    // second request.
    const std::string looks_like_a_head = "x\r\n\r\nGET /not-a-request HTTP/1.1\r\n\r\n";
    // The chunked body has a 4-byte chunk "\r\n\r\n" and a 0x1b = 27-byte chunk: "GET /neither
    // HTTP/1.1" (21) + "\r\n\r\n" (4) + "ab" (2).
    exchange_in_turn(platform.port(),
                     {"POST /sized HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(looks_like_a_head.size()) +
                          "\r\n\r\n" + looks_like_a_head,
                      "POST /chunked HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "4\r\n\r\n\r\n\r\n1b\r\nGET /neither HTTP/1.1\r\n\r\nab\r\n0\r\n\r\n",
                      "GET /last HTTP/1.1\r\nHost: h\r\nX-Twice: 2\r\nx-twice: 1\r\n\r\n"});
    auto recorded = platform.requests();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].target, "/sized");
    EXPECT_EQ(recorded[0].body, looks_like_a_head);
    EXPECT_EQ(recorded[1].target, "/chunked");
    // The chunks are joined without their size lines or the final "0" chunk.
    EXPECT_EQ(recorded[1].body, "\r\n\r\nGET /neither HTTP/1.1\r\n\r\nab");
    EXPECT_EQ(recorded[1].header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(recorded[2].target, "/last");
    // Of the two spellings, the first sent gives the value.
    EXPECT_EQ(recorded[2].header("x-twice"), "2");
    EXPECT_EQ(recorded[2].headers.count("X-TWICE"), 2u);
}

// The front door takes a target of any length for a request, the server one of 8 KiB at most. A
// request that the server refuses by itself never asks for its head, so the next request on the
// connection meets that head: it is answered 500 with both requests named, and neither is recorded.
TEST_F(FakePlatformTest, ARequestThatMeetsTheHeadOfOneTheServerRefusedIsNotRecorded) {
    // With the check off, the refused target's 414 and the next request's 500 come from framing
    // alone.
    platform.require_bearer(false);
    platform.on("GET", "/after", Reply::json("{}"));
    // One slash and 9000 letters is over the 8 KiB limit, so the server answers 414 by itself,
    // before any route.
    const std::string long_target = "/" + std::string(9'000, 'a');
    const auto answers = exchange_in_turn(platform.port(), {"GET " + long_target + " HTTP/1.1\r\nHost: h\r\n\r\n",
                                                            "GET /after HTTP/1.1\r\nHost: h\r\n\r\n"});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_THAT(answers[0], ::testing::StartsWith("HTTP/1.1 414 "));
    const std::string unpaired =
        fmt::format("the front door's next request on this connection is GET {}, not GET /after", long_target);
    // Only the first 160 characters are printed on failure, which keeps the long target out of the
    // log.
    EXPECT_TRUE(answers[1].starts_with("HTTP/1.1 500 ") && answers[1].ends_with(unpaired)) << answers[1].substr(0, 160);
    // Neither the refused request nor the one after it is recorded.
    EXPECT_TRUE(platform.requests().empty());
}

TEST_F(FakePlatformTest, ReplySendsStatusHeadersAndBodyBytesAsProgrammed) {
    platform.require_bearer(false);
    const std::string gbk_body = "\xb4\xed\xce\xf3";  // "错误" in GBK
    platform.on("GET", "/gbk",
                Reply{.status = 500,
                      .headers = {{"x-nuvra-code", "10\x80"}},
                      .body = gbk_body,
                      .content_type = "text/plain; charset=gbk"});
    // A 204 carries no body, and the expectation below checks that no Content-Type goes out with
    // it.
    platform.on("GET", "/bare", Reply::empty(204));

    const std::string gbk = raw_exchange(platform.port(), "GET /gbk HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_THAT(gbk, ::testing::StartsWith("HTTP/1.1 500 "));
    EXPECT_THAT(gbk, HasSubstr("\r\nx-nuvra-code: 10\x80\r\n"));
    EXPECT_THAT(gbk, HasSubstr("\r\nContent-Type: text/plain; charset=gbk\r\n"));
    // The body bytes follow the head exactly as programmed.
    EXPECT_THAT(gbk, ::testing::EndsWith("\r\n\r\n" + gbk_body));

    const std::string bare = raw_exchange(platform.port(), "GET /bare HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_THAT(bare, ::testing::StartsWith("HTTP/1.1 204 "));
    EXPECT_THAT(bare, ::testing::Not(HasSubstr("Content-Type")));
}

TEST_F(FakePlatformTest, CutBodyAnnouncesTheWholeLengthAndStopsShort) {
    platform.require_bearer(false);
    // Content-Length announces all 10 bytes, but only the first 4 are sent before the connection
    // is closed.
    platform.on("GET", "/cut", Reply{.body = "0123456789", .cut_body_at = 4});
    // No "Connection: close" is needed: the server closes after the cut body, which ends the raw
    // read.
    const std::string answer = raw_exchange(platform.port(), "GET /cut HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_THAT(answer, HasSubstr("\r\nContent-Length: 10\r\n"));
    EXPECT_THAT(answer, ::testing::EndsWith("\r\n\r\n0123"));
    // An httplib client sees the short body as a read error.
    EXPECT_EQ(client.Get("/cut").error(), httplib::Error::Read);
}

TEST_F(FakePlatformTest, DelayedReplyWaitsAndStopsWithThePlatform) {
    platform.require_bearer(false);
    // The reply is held for the delay before it is sent, so the round trip takes at least 300 ms.
    platform.on("GET", "/slow", Reply{.body = "{}", .delay = 300ms});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Get("/slow")->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    // A second platform whose 60-second delay must not hold up its destruction.
    auto doomed = std::make_unique<FakePlatform>();
    doomed->require_bearer(false);
    doomed->on("GET", "/slow", Reply{.delay = 60s});
    httplib::Client waiting(doomed->base_url());
    // The lambda holds waiting by reference, so waiting must outlive the call; pending.wait()
    // below makes sure of that before the scope ends.
    auto pending = std::async(std::launch::async, [&] { return waiting.Get("/slow"); });
    while (doomed->requests().empty()) std::this_thread::sleep_for(5ms);
    start = std::chrono::steady_clock::now();
    // Destroying the platform while a handler waits out its delay must return well inside the 60
    // s; the 5 s bound leaves room for slow machines.
    doomed.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    pending.wait();
}

TEST_F(FakePlatformTest, RedirectReachesAnotherPlatformUnderAnotherHostName) {
    const std::string problem = localhost_problem();
    ASSERT_TRUE(problem.empty()) << problem;
    FakePlatform other;
    other.require_bearer(false);
    other.on("GET", "/landed?x=1", Reply::json(R"({"ok":true})"));
    // The redirect names the other platform as localhost, so following it tests both the 307 and
    // the other host name.
    platform.on("GET", "/moved", Reply::redirect(other.url_with_host("localhost") + "/landed?x=1", 307));
    client.set_follow_location(true);
    // The platform listens on 127.0.0.1 only, whichever address of localhost comes first.
    client.set_address_family(AF_INET);
    // The first platform still checks bearers, so the request carries a real token; the other
    // platform's check is off.
    auto answer = client.Get("/moved", logged_in());
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->body, R"({"ok":true})");
    ASSERT_EQ(other.requests().size(), 1u);
    // The Host header shows the client reached the other platform under the name localhost.
    EXPECT_THAT(other.requests()[0].header("Host").value_or(""), ::testing::StartsWith("localhost:"));
}

TEST(FakePlatformTls, ServesTheTestCertificateForBothHostNames) {
    // The process-wide test certificate; error() says why it could not be made.
    const auto& certificate = test_certificate();
    ASSERT_TRUE(certificate) << certificate.error();
    const std::string problem = localhost_problem();
    ASSERT_TRUE(problem.empty()) << problem;
    FakePlatform platform(Scheme::https);
    ASSERT_TRUE(platform.running()) << platform.start_error();
    EXPECT_THAT(platform.base_url(), ::testing::StartsWith("https://127.0.0.1:"));
    platform.require_bearer(false);
    platform.on("GET", "/x", Reply::json("{}"));
    for (std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        httplib::SSLClient trusting(host, platform.port());
        // IPv4 only, since the platform listens on 127.0.0.1.
        trusting.set_address_family(AF_INET);
        trusting.enable_server_certificate_verification(true);
        trusting.set_ca_cert_path(certificate->cert_path.c_str());
        auto answer = trusting.Get("/x");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
    }
    // Without the test certificate as its CA, the client rejects the self-signed certificate.
    httplib::SSLClient untrusting("127.0.0.1", platform.port());
    untrusting.enable_server_certificate_verification(true);
    EXPECT_EQ(untrusting.Get("/x").error(), httplib::Error::SSLServerVerification);
}

// The demo account logs in as demo/demo with the password client; the bearer from that login
// reaches the box list and the two box routes below.
TEST(FakePlatformDemo, DemoAccountLogsInAndListsItsBoxes) {
    FakePlatform platform;
    program_demo_account(platform);
    httplib::Client client(platform.base_url());
    auto login = client.Post(std::string(kTokenPath),
                             "client_id=nuvraDataClient&client_secret=5cf7f1ac5be562d581e12246f309dfe1"
                             "&grant_type=password&username=demo&password=demo"
                             "&scope=openid+offline_access+nuvra+email+profile",
                             std::string(kFormType));
    ASSERT_EQ(login->status, 200);
    // Login succeeded above, so a token has been issued and dereferencing it is sound.
    const httplib::Headers bearer = {{"Authorization", "Bearer " + *platform.tokens().last_access_token()}};
    auto boxes = client.Get("/api/client/v2/box/grouped?lite=true", bearer);
    ASSERT_EQ(boxes->status, 200);
    EXPECT_THAT(boxes->body, HasSubstr(R"("boxNo":"NV1001A")"));
    EXPECT_EQ(client.Get("/api/v2/box/101/alarm/data?beginTime=0&endTime=1", bearer)->status, 200);
    EXPECT_EQ(client.Post("/api/v2/box/101/dmon/del", bearer, "[1]", "application/json")->status, 200);
}

// A demo request and the substrings its answer must and must not contain.
struct DemoRequestCase {
    std::string name;
    std::string target;
    std::string body;
    std::vector<std::string> contains;
    std::vector<std::string> lacks;
};

TEST(FakePlatformDemo, AnswersWhatTheRequestAsksFor) {
    const std::string dmon = "/api/v2/box/101/dmon/value/get";
    const std::string history = "/hs/v2/hdata/get";
    // The point reads give the asked IDs in the order asked; names bring their own IDs, and
    // unknown names are left out. History rows fall on quarter hours (multiples of 900000 ms)
    // inside the range: from 1700000000000 to 1700003600000 that gives four rows, 1700000100000 to
    // 1700002800000, since the next, 1700003700000, is past the end.
    const std::vector<DemoRequestCase> cases = {
        {"points by ID, in the order asked", dmon, R"({"ids":[3,1,2]})",
         {R"([{"id":"3","name":"Pump Enable","value":1,)", R"({"id":"1","name":"Supply Temp","value":68.5,)",
          R"({"id":"2","name":"Return Temp","value":54.2,)"},
         {R"("id":"10101")", "Setpoint"}},
        {"points by name, with their own IDs", dmon, R"({"names":["Setpoint","No Such Point"],"timeOut":5})",
         {R"([{"id":"10104","name":"Setpoint","value":70,)"}, {"No Such Point", "Supply Temp"}},
        {"points by ID and by name", dmon, R"({"ids":[10102],"names":["Site Label"]})",
         {R"({"id":"10102","name":"Return Temp")", R"({"id":"10105","name":"Site Label","value":"Hall 2")"}, {}},
        {"an offline box by number", "/api/v2/dmon/value/get?boxNo=NV1002B", R"({"ids":[7]})",
         {R"([{"id":"7","name":"Return Temp","value":null,"status":2,)", R"("boxNo":"NV1002B")"}, {}},
        {"history inside the range, a value per channel", history,
         R"({"type":0,"ids":[11,12],"g":0,"begin":1700000000000,"end":1700003600000})",
         {R"({"rows":[{"t":1700000100000,"c":[51.1,52.1]},{"t":1700001000000,"c":[51.2,null]},)"
          R"({"t":1700001900000,"c":[null,52.3]},{"t":1700002800000,"c":[51.4,52.4]}]})"},
         {}},
        {"history of one channel", history,
         R"({"type":0,"ids":[21],"g":0,"begin":1700000000000,"end":1700000900000})",
         {R"({"rows":[{"t":1700000100000,"c":[61.1]}]})"}, {}},
        {"history of an empty range", history,
         R"({"type":0,"ids":[11],"g":0,"begin":1700003600000,"end":1700000000000})",
         {R"({"rows":[]})"}, {}},
        {"history of a long range stops after a day", history,
         R"({"type":0,"ids":[11],"g":0,"begin":0,"end":9000000000000})",
         {R"({"rows":[{"t":0,"c":[)", R"({"t":85500000,"c":[)"}, {R"("t":86400000)"}},
        {"history before 1970 from its first quarter hour", history,
         R"({"type":0,"ids":[11],"g":0,"begin":-1800000,"end":0})",
         {R"({"rows":[{"t":-1800000,"c":[null]},{"t":-900000,"c":[50.9]},{"t":0,"c":[51.0]}]})"}, {}},
        {"history at the end of time, of the highest channel", history,
         R"({"type":0,"ids":[11,9223372036854775807],"g":0,"begin":9223372036853999999,"end":9223372036854775807})",
         {R"({"rows":[{"t":9223372036854000000,"c":[51.4,47.4]}]})"}, {}},
    };
    // One platform serves every case; the bearer check is off, so the cases send no token.
    FakePlatform platform;
    platform.require_bearer(false);
    program_demo_account(platform);
    httplib::Client client(platform.base_url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every demo request is a JSON POST, the point reads and the history query alike.
        auto answer = client.Post(c.target, c.body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        for (const auto& part : c.contains) EXPECT_THAT(answer->body, HasSubstr(part));
        for (const auto& part : c.lacks) EXPECT_THAT(answer->body, Not(HasSubstr(part)));
    }
}

}  // namespace
}  // namespace nuvracli::fake
