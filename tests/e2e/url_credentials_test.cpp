// A user name and password in the server URL, or in a redirect's target, are written "***" in all
// that the binary prints: a failure's report in either mode and language, and `config show`. The
// requests still carry them, as curl sends them.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_cli.h"
#include "fake_platform/test_certificate.h"
#include "http/test_server.h"

namespace nuvracli::e2e {
namespace {

using fake::kTokenPath;
using fake::Reply;
using http::testing::RawServer;

constexpr const char* kCredentials = "alice:s3cr3t@127.0.0.1";
constexpr const char* kHopCredentials = "bob:hop-pw@127.0.0.1";
constexpr const char* kHidden = "***@127.0.0.1";
constexpr const char* kUnframed = "conflicting Content-Length headers: 1 and 2";  // our own cause

// The report of a login that could not be sent: text in English or JSON in Chinese.
std::string login_send_failure(bool json, const std::vector<std::string>& causes) {
    if (!json) {
        std::string report = "Error: Failed to send login request\n";
        for (const auto& cause : causes) report += "  Cause: " + cause + "\n";
        return report;
    }
    std::string report = "{\n  \"cause\": [\n";
    for (size_t i = 0; i < causes.size(); ++i) {
        report += "    \"" + causes[i] + (i + 1 < causes.size() ? "\",\n" : "\"\n");
    }
    return report + "  ],\n  \"message\": \"登录请求发送失败\",\n  \"status\": \"error\"\n}\n";
}

std::string sending_failure(const std::string& url) { return "error sending request for url (" + url + ")"; }

class UrlCredentials : public PlatformCliTest {
protected:
    // Stores `server` as a user does, in a configuration of its own.
    void set_server(const std::string& server) {
        std::filesystem::remove(config_file());
        RunResult set = nuvracli({"config", "set", "--server", server});
        ASSERT_EQ(set.out, "Configuration saved.\n") << set.err;
    }

    // `auth login` in English text, or in Chinese JSON.
    RunResult login(bool json, Env env = {}) {
        env.emplace("LANG", json ? kChinese : kEnglish);
        std::vector<std::string> args{"auth", "login"};
        if (json) args.insert(args.begin(), "--json");
        return run(args, env);
    }
};

// Under /fail a reply that cannot be framed, under /hop a redirect to /fail that carries other
// credentials, under /loop a redirect to itself.
class FailingServer : public UrlCredentials {
protected:
    RawServer server{[this](const std::string& request) {
        const size_t start = request.find(' ') + 1;
        const std::string target = request.substr(start, request.find(' ', start) - start);
        if (target.starts_with("/hop")) {
            return http::testing::Reply{http::testing::response_bytes(307, {"Location: " + hop_target()}, "")};
        }
        if (target.starts_with("/loop")) {
            return http::testing::Reply{http::testing::response_bytes(307, {"Location: " + target}, "")};
        }
        return http::testing::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n"};
    }};

    std::string hop_target() const { return server.url("/fail", kHopCredentials); }
};

TEST_F(FailingServer, ItsFailureNamesNoUserNameOrPassword) {
    const std::string token_path(kTokenPath);
    struct Case {
        const char* name;
        std::string server;
        bool json;
        std::vector<std::string> causes;
        std::string basic_credentials;  // of the last request: base64 of the user name, ":" and the password
    };
    const std::vector<Case> cases{
        {"ServersOwn", server.url("/fail/a@b", kCredentials), false,
         {sending_failure(server.url("/fail/a@b", kHidden) + token_path), kUnframed}, "YWxpY2U6czNjcjN0"},
        {"ServersOwnInJson", server.url("/fail/a@b", kCredentials), true,
         {sending_failure(server.url("/fail/a@b", kHidden) + token_path), kUnframed}, "YWxpY2U6czNjcjN0"},
        {"RedirectsTarget", server.url("/hop"), false, {sending_failure(server.url("/fail", kHidden)), kUnframed},
         "Ym9iOmhvcC1wdw=="},
        {"TooManyRedirects", server.url("/loop", kCredentials), true,
         {sending_failure(server.url("/loop", kHidden) + token_path), "too many redirects"}, "YWxpY2U6czNjcjN0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_server(c.server);
        RunResult result = login(c.json);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, login_send_failure(c.json, c.causes));
        EXPECT_EQ(result.status, 1);
        ASSERT_FALSE(server.requests().empty());
        EXPECT_NE(server.requests().back().find("\r\nAuthorization: Basic " + c.basic_credentials + "\r\n"),
                  std::string::npos)
            << server.requests().back();
    }
}

TEST_F(UrlCredentials, ARefusedRedirectNamesBothEndsWithoutThem) {
    fake::FakePlatform secure(fake::Scheme::https);
    ASSERT_TRUE(secure.running()) << secure.start_error();
    const std::string target = "http://" + std::string(kHopCredentials) + ":1/token";
    secure.on("POST", kTokenPath, Reply::redirect(target, 307));
    const std::string from = secure.url_with_host(kHidden) + std::string(kTokenPath);
    const std::string refusal = "redirect from " + from + " to http://" + kHidden +
                                ":1/token not followed: a request that carries credentials does not leave https for "
                                "plain http";
    set_server(secure.url_with_host(kCredentials));
    for (bool json : {false, true}) {
        SCOPED_TRACE(json);
        RunResult result = login(json, {{"SSL_CERT_FILE", fake::test_certificate()->cert_path}});
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, login_send_failure(json, {sending_failure(from), refusal}));
        EXPECT_EQ(result.status, 1);
    }
    EXPECT_EQ(secure.requests_to(kTokenPath).size(), 2u);
}

TEST_F(UrlCredentials, ConfigShowHidesThemAndTheFileKeepsThem) {
    struct Case {
        std::string server;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"https://alice:s3cr3t@api.example/a@b", "https://***@api.example/a@b"},
        {"https://alice:s3@cr3t@api.example", "https://***@api.example"},
        {"http://alice@[::1]:8443/", "http://***@[::1]:8443/"},
        {"https://api.example/a@b?c=d@e", "https://api.example/a@b?c=d@e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        set_server(c.server);
        const std::string shown = "{\n  \"server\": \"" + c.shown +
                                  "\",\n  \"client_id\": \"\",\n  \"client_secret\": \"\",\n  \"username\": null,\n"
                                  "  \"password\": null,\n  \"grant_type\": \"user\",\n  \"client_uid\": null\n}\n";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"config", "show"}, std::vector<std::string>{"--json", "config", "show"}}) {
            RunResult result = nuvracli(args);
            EXPECT_EQ(result.out, shown);
            EXPECT_EQ(result.status, 0);
        }
        EXPECT_TRUE(read(config_file()).starts_with("server = \"" + c.server + "\"\n")) << read(config_file());
    }
}

}  // namespace
}  // namespace nuvracli::e2e
