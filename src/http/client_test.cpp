#include "http/client.h"

#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/x509.h>

#include "http/curl_reference.h"
#include "http/test_server.h"

namespace nuvracli::http {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::RawServer;
using testing::Reply;
using testing::response_bytes;

Reply ok(std::string_view body = "ok") { return Reply{response_bytes(200, {}, body)}; }

Client make_client(ClientSettings settings = {}) { return Client(std::move(settings)); }

std::vector<std::string> causes_of(const Result<Response>& result) {
    return result ? std::vector<std::string>{} : result.error().causes;
}

struct SentCase {
    std::string what;
    Request request;
    std::string expected;  // "{port}" stands for the server's port
};

TEST(ClientSend, SendsExactlyTheRequestItIsGiven) {
    const std::vector<SentCase> cases{
        {"get with a bearer token",
         {.method = Method::Get,
          .url = "/api/client/v2/box/grouped?lite=true",
          .headers = {{"Authorization", "Bearer tok", true}}},
         "GET /api/client/v2/box/grouped?lite=true HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept: */*\r\n"
         "Authorization: Bearer tok\r\n\r\n"},
        {"form post",
         {.method = Method::Post,
          .url = "/idserver/core/connect/token",
          .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
          .body = "a=1&b=%2B"},
         "POST /idserver/core/connect/token HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept: */*\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\na=1&b=%2B"},
        {"put of json",
         {.method = Method::Put, .url = "/x", .headers = {{"Content-Type", "application/json"}}, .body = "{\"a\":1}"},
         "PUT /x HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept: */*\r\nContent-Type: application/json\r\n"
         "Content-Length: 7\r\n\r\n{\"a\":1}"},
        {"body without a content type", {.method = Method::Put, .url = "/x", .body = "[]"},
         "PUT /x HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept: */*\r\nContent-Length: 2\r\n\r\n[]"},
        {"post of nothing", {.method = Method::Post, .url = "/x"},
         "POST /x HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept: */*\r\nContent-Length: 0\r\n\r\n"},
        {"delete", {.method = Method::Delete, .url = "/x/5"},
         "DELETE /x/5 HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept: */*\r\n\r\n"},
        {"an empty header value", {.method = Method::Get, .url = "/", .headers = {{"X-Empty", ""}}},
         "GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept: */*\r\nX-Empty:\r\n\r\n"},
    };
    RawServer server([](const std::string&) { return ok(); });
    Client client = make_client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Request request = c.request;
        request.url = server.url(request.url);
        auto response = client.send(request);
        ASSERT_TRUE(response) << response.error().message;
        std::string expected = c.expected;
        expected.replace(expected.find("{port}"), 6, std::to_string(server.port()));
        EXPECT_EQ(server.requests().back(), expected);
    }
    EXPECT_EQ(server.connections(), 1) << "one connection serves every request";
}

TEST(ClientSend, ReceivesTheFinalResponse) {
    RawServer server([](const std::string&) {
        return Reply{"HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\n" +
                     response_bytes(503, {"X-Nuvra-Code: 1001", "X-Twice: first", "x-twice: second",
                                          "X-Folded: a", " b", "Content-Type: text/plain; charset=gbk"},
                                    "\xD6\xD0\xCE\xC4")};
    });
    auto response = make_client().send({.url = server.url("/")});
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->status, 503);
    EXPECT_EQ(response->header("x-nuvra-code"), "1001");
    EXPECT_EQ(response->header("X-TWICE"), "first");
    EXPECT_EQ(response->header("X-Folded"), "a b");
    EXPECT_EQ(response->header("X-Early"), std::nullopt);
    EXPECT_EQ(response->header("X-Missing"), std::nullopt);
    EXPECT_EQ(response->headers.front().name, "X-Nuvra-Code");
    EXPECT_EQ(response->read_body(), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(std::move(*response).take_text(), "中文");
}

// The body buffer is sized from the Content-Length only up to a bound, so that a lying one
// costs nothing before its bytes come.
TEST(ClientSend, KeepsABodyThatBreaksOffInTheResponse) {
    for (uint64_t content_length : {uint64_t{100}, uint64_t{4000000000000000}}) {
        SCOPED_TRACE(content_length);
        RawServer server([&](const std::string&) {
            return Reply{.bytes = fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n0123456789", content_length),
                         .close = true};
        });
        auto response = make_client().send({.url = server.url("/")});
        ASSERT_TRUE(response) << response.error().message;
        EXPECT_EQ(response->status, 200);
        auto body = response->read_body();
        ASSERT_FALSE(body);
        EXPECT_EQ(body.error().message, "error reading a body from connection");
        EXPECT_EQ(body.error().causes, std::vector<std::string>{testing::short_body_text(content_length, "0123456789")});
        EXPECT_FALSE(std::move(*response).take_text());
    }
}

// A reply that ends inside its status line or header block is no response, whether the caller
// reads the body or not, and whether or not curl counts the transfer as failed.
TEST(ClientSend, AReplyCutOffBeforeItsHeadersEndIsASendingFailure) {
    const std::vector<std::pair<std::string, std::string>> cut_points{
        {"nothing", ""},
        {"inside the status line", "HTTP/1.1 2"},
        {"status line without its end", "HTTP/1.1 200 OK"},
        {"status line only", "HTTP/1.1 200 OK\r\n"},
        {"inside a header name", "HTTP/1.1 200 OK\r\nContent-Le"},
        {"after a header", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"},
        {"inside the blank line", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r"},
        {"after an informational block", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"},
        {"a failure status", "HTTP/1.1 404 Not Found\r\nX-Nuvra-Code: 7\r\n"},
    };
    for (const auto& [what, bytes] : cut_points) {
        for (BodyUse body_use : {BodyUse::Read, BodyUse::Unread}) {
            SCOPED_TRACE(what + (body_use == BodyUse::Read ? ", read" : ", unread"));
            RawServer server([&](const std::string&) { return Reply{.bytes = bytes, .close = true}; });
            auto response = make_client().send({.url = server.url("/x"), .body_use = body_use});
            EXPECT_FALSE(response) << "taken for a response with status " << response->status;
            if (response) continue;
            EXPECT_EQ(response.error().message, "error sending request for url (" + server.url("/x") + ")");
            EXPECT_THAT(response.error().causes, ElementsAre(Not(IsEmpty())));
        }
    }
}

// Answers /stall with a 2xx whose body never comes whole (the connection stays open), /start
// with a redirect to it, and /again with a whole answer.
class StalledBodyTest : public ::testing::Test {
protected:
    RawServer server{[](const std::string& request) {
        if (request.starts_with("GET /start")) return Reply{response_bytes(302, {"Location: /stall"}, "")};
        if (request.starts_with("GET /again")) return ok("again");
        return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nX-Seen: 1\r\n\r\n0123"};
    }};
};

TEST_F(StalledBodyTest, AnUnreadSuccessIsDoneAtItsHeaders) {
    for (std::string path : {"/stall", "/start"}) {
        SCOPED_TRACE(path);
        Client client = make_client();  // the whole 30 s to wait, if it waited
        const auto started = std::chrono::steady_clock::now();
        auto response = client.send({.url = server.url(path), .body_use = BodyUse::Unread});
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        ASSERT_TRUE(response) << response.error().message;
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->header("X-Seen"), "1");
        EXPECT_EQ(response->read_body(), "") << "the body is not kept";

        auto next = client.send({.url = server.url("/again")});
        ASSERT_TRUE(next) << next.error().message;
        EXPECT_EQ(next->read_body(), "again") << "the client goes on after a transfer it stopped";
    }
}

TEST_F(StalledBodyTest, AReadSuccessWaitsForItsBody) {
    auto response = make_client({.timeout = std::chrono::milliseconds(300)}).send({.url = server.url("/stall")});
    ASSERT_TRUE(response) << response.error().message;
    auto body = response->read_body();
    ASSERT_FALSE(body);
    EXPECT_EQ(body.error().message, "error reading a body from connection");
    EXPECT_EQ(body.error().causes, std::vector<std::string>{"operation timed out"});
}

// Its text is what the error shows.
TEST(ClientSend, AnUnreadAnswerThatIsNoSuccessIsReadWhole) {
    RawServer server([](const std::string&) { return Reply{response_bytes(404, {}, "no such box")}; });
    auto response = make_client().send({.url = server.url("/x"), .body_use = BodyUse::Unread});
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->status, 404);
    EXPECT_EQ(response->read_body(), "no such box");
}

// A success's body comes into its buffer, any other's into the text its error takes over: both
// whole, in order, with or without a Content-Length, over many pieces of the text.
TEST(ClientSend, ReceivesALongBodyOfAnyStatusWhole) {
    std::string body(9 * (size_t{1} << 20) + 3, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    for (int status : {200, 500}) {
        for (bool with_length : {true, false}) {
            SCOPED_TRACE(std::to_string(status) + (with_length ? " with its length" : " until the close"));
            RawServer server([&](const std::string&) {
                return Reply{.bytes = with_length ? response_bytes(status, {}, body)
                                                  : fmt::format("HTTP/1.1 {} Status\r\n\r\n{}", status, body),
                             .close = true};
            });
            auto response = make_client().send({.url = server.url("/x")});
            ASSERT_TRUE(response) << response.error().message;
            EXPECT_EQ(response->status, status);
            EXPECT_TRUE(response->read_body() == body);
            EXPECT_TRUE(std::move(*response).take_text() == body);
        }
    }
}

TEST(ClientSend, FailsBeforeSendingWhatCannotBeBuilt) {
    RawServer server([](const std::string&) { return ok(); });
    Client client = make_client();
    auto bad_url = client.send({.url = "not a url"});
    ASSERT_FALSE(bad_url);
    EXPECT_EQ(bad_url.error().message, "builder error");
    EXPECT_EQ(causes_of(bad_url), std::vector<std::string>{testing::url_parser_message("not a url")});

    auto bad_header = client.send({.url = server.url("/"), .headers = {{"Authorization", "Bearer a\r\nX-Injected: 1"}}});
    ASSERT_FALSE(bad_header);
    EXPECT_EQ(bad_header.error().message, "builder error");
    EXPECT_EQ(causes_of(bad_header), std::vector<std::string>{"failed to parse header value"});
    EXPECT_TRUE(server.requests().empty());
}

TEST(ClientSend, NamesTheUrlWhenNoResponseComes) {
    std::string refused_url = fmt::format("http://127.0.0.1:{}/token", testing::closed_port());
    auto refused = make_client().send({.url = refused_url});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "error sending request for url (" + refused_url + ")");
    ASSERT_EQ(refused.error().causes.size(), 1u);
    EXPECT_THAT(refused.error().causes[0], HasSubstr(testing::curl().easy_strerror(CURLE_COULDNT_CONNECT)));
}

TEST(ClientSend, TimesOutAsAWhole) {
    RawServer server([](const std::string& request) {
        if (request.starts_with("GET /slow")) return Reply{response_bytes(200, {}, "late"), std::chrono::seconds(5)};
        return Reply{response_bytes(302, {"Location: /slow"}, "")};
    });
    auto started = std::chrono::steady_clock::now();
    auto response = make_client({.timeout = std::chrono::milliseconds(300)}).send({.url = server.url("/start")});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().message, "error sending request for url (" + server.url("/slow") + ")");
    EXPECT_EQ(causes_of(response), std::vector<std::string>{"operation timed out"});
}

// Answers /start with a redirect to the test's target, and anything else with "final".
class RedirectTest : public ::testing::Test {
protected:
    RawServer server{[this](const std::string& request) {
        if (request.starts_with("GET /start") || request.starts_with("POST /start")) {
            return Reply{response_bytes(status, {"Location: " + target}, "")};
        }
        return ok("final");
    }};
    int status = 302;
    std::string target;

    Result<Response> send(Request request) {
        request.url = server.url("/start");
        return make_client().send(request);
    }
};

TEST_F(RedirectTest, FollowsWithinTheHostKeepingTheToken) {
    target = "/final";
    auto response = send({.headers = {{"Authorization", "Bearer tok", true}}});
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->read_body(), "final");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_THAT(server.requests()[1], HasSubstr("GET /final HTTP/1.1\r\nHost: 127.0.0.1:"));
    EXPECT_THAT(server.requests()[1], HasSubstr("\r\nAuthorization: Bearer tok\r\n"));
}

TEST_F(RedirectTest, DropsTheTokenForAnotherHost) {
    target = server.url("/final", "localhost");
    auto response = send({.headers = {{"Authorization", "Bearer tok"}, {"X-Kept", "1"}}});
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->read_body(), "final");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_THAT(server.requests()[1], HasSubstr("Host: localhost:"));
    EXPECT_THAT(server.requests()[1], HasSubstr("X-Kept: 1"));
    EXPECT_THAT(server.requests()[1], Not(HasSubstr("Authorization")));
}

TEST_F(RedirectTest, RepeatsASecretPostAnywhere) {
    status = 307;
    for (std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const size_t before = server.requests().size();
        target = server.url("/final", host);
        auto response = send({.method = Method::Post, .body = "secret=1", .secret_body = true});
        ASSERT_TRUE(response) << response.error().message;
        EXPECT_EQ(response->read_body(), "final");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_THAT(requests.back(), HasSubstr("POST /final HTTP/1.1\r\nHost: " + host + ":"));
        EXPECT_TRUE(requests.back().ends_with("\r\n\r\nsecret=1"));
    }
}

TEST_F(RedirectTest, HandsBackARedirectToAnotherScheme) {
    target = "ftp://127.0.0.1/file";
    auto response = send({});
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->status, 302);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(RedirectTest, GivesUpAfterTenRedirects) {
    target = "/start";
    auto response = send({});
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().message, "error sending request for url (" + server.url("/start") + ")");
    EXPECT_EQ(causes_of(response), std::vector<std::string>{"too many redirects"});
    EXPECT_EQ(server.requests().size(), 11u);
}

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name_); }

private:
    const char* name_;
};

TEST(ClientProxy, GoesThroughTheProxyOfTheSchemeUnlessExcluded) {
    RawServer proxy([](const std::string&) { return ok("proxy"); });
    RawServer target([](const std::string&) { return ok("direct"); });
    struct Case {
        std::string what;
        ProxySettings proxies;
        std::string answered_by;
    };
    const std::vector<Case> cases{
        {"http proxy", {.http = proxy.url("")}, "proxy"},
        {"excluded host", {.http = proxy.url(""), .no_proxy = "example.com,127.0.0.1"}, "direct"},
        {"excluded by wildcard", {.http = proxy.url(""), .no_proxy = "*"}, "direct"},
        {"only an https proxy", {.https = proxy.url("")}, "direct"},
        {"none, whatever curl would read", {}, "direct"},
    };
    ScopedEnv curl_would_read("http_proxy", proxy.url(""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto response = make_client({.proxies = c.proxies}).send({.url = target.url("/x?y=1")});
        ASSERT_TRUE(response) << response.error().message;
        EXPECT_EQ(response->read_body(), c.answered_by);
    }
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_TRUE(proxy.requests()[0].starts_with("GET " + target.url("/x?y=1") + " HTTP/1.1\r\n"));
}

TEST(ClientTls, VerifiesTheCertificateAndTheHostName) {
    testing::TlsServer server;
    struct Case {
        std::string what;
        std::string url;
        std::string ca_file;
        std::optional<std::string> failure;  // part of the cause
    };
    const std::vector<Case> cases{
        {"trusted", server.url(), server.certificate_file(), std::nullopt},
        {"not trusted", server.url(), "", X509_verify_cert_error_string(X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT)},
        {"another host name", server.url("localhost"), server.certificate_file(), "localhost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto response = make_client({.ca_file = c.ca_file}).send({.url = c.url});
        if (!c.failure) {
            ASSERT_TRUE(response) << response.error().causes.front();
            EXPECT_EQ(response->read_body(), "secure");
            continue;
        }
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().message, "error sending request for url (" + c.url + ")");
        ASSERT_EQ(response.error().causes.size(), 1u);
        EXPECT_THAT(response.error().causes[0], HasSubstr(*c.failure));
    }
}

}  // namespace
}  // namespace nuvracli::http
