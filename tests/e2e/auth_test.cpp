// The auth commands through the binary: login with its options and the token cache, the masked
// token, logout.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/auth.h"
#include "e2e/config_text.h"
#include "e2e/platform_cli.h"
#include "e2e/token_forms.h"
#include "fake_platform/fake_proxy.h"
#include "fake_platform/test_certificate.h"
#include "http/settings.h"

namespace nuvracli::e2e {
namespace {

using fake::kTokenPath;

// The lines of config.toml but the encrypted secrets, whose texts change on every save.
std::vector<std::string> config_lines_without_secrets(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (auto at = line.find("\"ENC:"); at != std::string::npos) line = line.substr(0, at) + "ENC";
        lines.push_back(line);
    }
    return lines;
}

class AuthCommand : public PlatformCliTest {
protected:
    std::vector<std::string> token_bodies() const { return e2e::token_bodies(platform); }

    void cache_token(const CachedToken& token) const { write(token_file(), token.serialize()); }
};

struct LoginCase {
    const char* name;
    std::vector<std::string> options;  // after "auth login"; "{server}" is the platform's URL
    std::vector<std::string> config;   // the lines of config.toml after the run, secrets as "ENC"
    std::vector<std::string> bodies;   // the token requests
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class AuthLogin : public AuthCommand, public testing::WithParamInterface<LoginCase> {};

TEST_P(AuthLogin, SavesTheOptionsFirstThenObtainsAToken) {
    const LoginCase& c = GetParam();
    write_config("username = \"alice\"\npassword = \"pw\"\n");
    std::vector<std::string> args{"auth", "login"};
    for (const std::string& option : c.options) args.push_back(option == "{server}" ? platform.base_url() : option);
    RunResult result = nuvracli(args);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Login successful. Token cached.\n");
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> expected_config = c.config;
    for (std::string& line : expected_config) {
        if (auto at = line.find("{server}"); at != std::string::npos) line.replace(at, 8, platform.base_url());
    }
    EXPECT_EQ(config_lines_without_secrets(read(config_file())), expected_config);
    EXPECT_EQ(token_bodies(), c.bodies);
    EXPECT_EQ(mode_of(token_file()), 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    Options, AuthLogin,
    testing::Values(
        LoginCase{"ConfiguredUser",
                  {},
                  {"server = \"{server}\"", "client_id = \"\"", "client_secret = \"\"", "username = \"alice\"",
                   "password = ENC", "grant_type = \"password\""},
                  {password_form("alice", "pw")}},
        LoginCase{"UsernameWithoutPasswordIsIgnored",
                  {"--username", "mallory"},
                  {"server = \"{server}\"", "client_id = \"\"", "client_secret = \"\"", "username = \"alice\"",
                   "password = ENC", "grant_type = \"password\""},
                  {password_form("alice", "pw")}},
        LoginCase{"CredentialsWinOverTheLoginMode",
                  {"--login-mode", "developer", "-u", "alice", "-p", "pw"},
                  {"server = \"{server}\"", "client_id = \"\"", "client_secret = \"\"", "username = \"alice\"",
                   "password = ENC", "grant_type = \"password\""},
                  {password_form("alice", "pw")}},
        LoginCase{"Developer",
                  {"--login-mode", "developer", "--client-id", "developer-client-01", "--client-secret",
                   "developer-secret-01", "--server", "{server}"},
                  {"server = \"{server}\"", "client_id = \"developer-client-01\"", "client_secret = ENC",
                   "username = \"alice\"", "password = ENC", "grant_type = \"client_credentials\""},
                  {"client_id=developer-client-01&client_secret=developer-secret-01&grant_type=client_credentials&scope=nuvra"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The options name a login that is made even while the cached token is valid, so its failure is
// reported as without a token; the token stays and the settings stay saved.
TEST_F(AuthCommand, ALoginThatFailsFailsAlsoWithAValidToken) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string err_start;  // the rest is libcurl's
        std::vector<std::string> bodies;
        std::vector<std::string> config;
    };
    const std::string unreachable = "http://127.0.0.1:1";
    const std::vector<Case> cases{
        {"WrongPassword",
         {"-u", "alice", "-p", "WRONG"},
         "Error: Failed to parse login response, please check server URL\n"
         "  Cause: error decoding response body\n"
         "  Cause: missing field `access_token` at line 1 column 25\n",
         {password_form("alice", "WRONG")},
         {"server = \"" + platform.base_url() + "\"", "client_id = \"\"", "client_secret = \"\"",
          "username = \"alice\"", "password = ENC", "grant_type = \"password\""}},
        {"UnreachableServer",
         {"--server", unreachable},
         "Error: Failed to send login request\n  Cause: error sending request for url (" + unreachable +
             "/idserver/core/connect/token)\n  Cause: ",
         {},
         {"server = \"" + unreachable + "\"", "client_id = \"\"", "client_secret = \"\"", "username = \"alice\"",
          "password = ENC", "grant_type = \"password\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_config();
        ASSERT_EQ(nuvracli({"auth", "login"}).status, 0);
        const std::string token = read(token_file());
        platform.clear_requests();
        std::vector<std::string> args{"auth", "login"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = nuvracli(args);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with(c.err_start)) << result.err;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(token_bodies(), c.bodies);
        EXPECT_EQ(read(token_file()), token);
        EXPECT_EQ(config_lines_without_secrets(read(config_file())), c.config);
    }
}

TEST_F(AuthCommand, AnUnknownLoginModeFailsBeforeSavingOrSending) {
    RunResult result = nuvracli({"auth", "login", "--login-mode", "admin", "-u", "alice", "-p", "pw"});
    EXPECT_EQ(result.err, "Error: Unknown login mode 'admin'. Use 'developer' or 'user'.\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(std::filesystem::exists(config_file()));
}

TEST_F(AuthCommand, AFailedLoginKeepsTheSavedSettingsAndReportsInEitherLanguage) {
    struct Case {
        const char* lang;
        std::string err;
    };
    const std::vector<Case> cases{
        {kEnglish,
         "Error: Failed to parse login response, please check server URL\n"
         "  Cause: error decoding response body\n"
         "  Cause: missing field `access_token` at line 1 column 25\n"},
        {kChinese,
         "错误: 登录响应解析失败，请检查服务器地址是否正确\n"
         "  原因: error decoding response body\n"
         "  原因: missing field `access_token` at line 1 column 25\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        write_config();
        RunResult result = nuvracli({"auth", "login", "-u", "alice", "-p", "wrong"}, c.lang);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(config_lines_without_secrets(read(config_file()))[5], "grant_type = \"password\"");
        EXPECT_FALSE(std::filesystem::exists(token_file()));
    }
}

TEST_F(AuthCommand, AnUnreachableTokenEndpointIsASendingFailure) {
    write(config_file(), config_text("http://127.0.0.1:1"));
    RunResult result = nuvracli({"--json", "auth", "login"}, kChinese);
    EXPECT_TRUE(result.err.starts_with("{\n  \"cause\": [\n    \"error sending request for url "
                                       "(http://127.0.0.1:1/idserver/core/connect/token)\",\n"))
        << result.err;
    EXPECT_TRUE(result.err.ends_with("  ],\n  \"message\": \"登录请求发送失败\",\n  \"status\": \"error\"\n}\n")) << result.err;
    EXPECT_EQ(result.status, 1);
}

// The HTTP client of a run is built from the process's environment: proxies and trusted certificates.
TEST_F(AuthCommand, TheEnvironmentReachesTheHttpClient) {
    fake::FakeProxy proxy;
    ASSERT_TRUE(proxy.running()) << proxy.start_error();
    write_config();
    struct Case {
        const char* name;
        Env env;
        size_t proxied;
    };
    const std::vector<Case> cases{
        {"Proxy", {{"HTTP_PROXY", proxy.base_url()}}, 1},
        {"LowerCaseProxy", {{"http_proxy", proxy.base_url()}}, 1},
        {"ExemptHost", {{"HTTP_PROXY", proxy.base_url()}, {"NO_PROXY", "127.0.0.1"}}, 0},
        {"CgiEnvironment", {{"HTTP_PROXY", proxy.base_url()}, {"REQUEST_METHOD", "GET"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proxy.clear_seen();
        std::filesystem::remove(token_file());
        Env env = c.env;
        env.emplace("LANG", kEnglish);
        RunResult result = run({"auth", "login"}, env);
        EXPECT_EQ(result.out, "Login successful. Token cached.\n") << result.err;
        EXPECT_EQ(proxy.seen().size(), c.proxied);
    }
}

// libcurl names a proxy that it cannot use by quoting it whole: the message still shows which value
// is wrong, but never its user name or password.
TEST_F(AuthCommand, AProxyThatCannotBeUsedIsNamedWithoutItsCredentials) {
    struct Variable {
        const char* name;
        const char* server;  // of the scheme whose requests the variable's proxy carries
    };
    const std::vector<Variable> variables{
        {"HTTP_PROXY", "http://127.0.0.1:1"},   {"http_proxy", "http://127.0.0.1:1"},
        {"HTTPS_PROXY", "https://127.0.0.1:1"}, {"https_proxy", "https://127.0.0.1:1"},
        {"ALL_PROXY", "http://127.0.0.1:1"},    {"all_proxy", "https://127.0.0.1:1"},
    };
    const std::vector<std::string> unusable{
        "http://al%40ice:s3cr3tPw:x y%zz@127.0.0.1:9",  // bad syntax
        "gopher9://al%40ice:s3cr3tPw@127.0.0.1:9",      // an unknown scheme
        "http://al%40ice:s3cr3tPw@127.0.0.1:99999",     // a port out of range
    };
    for (const Variable& variable : variables) {
        write(config_file(), config_text(variable.server));
        for (const std::string& proxy : unusable) {
            for (const auto& [lang, json] : {std::pair{kEnglish, false}, std::pair{kChinese, true}}) {
                SCOPED_TRACE(std::string(variable.name) + "=" + proxy + " " + lang);
                std::vector<std::string> args{"auth", "login", "-u", "alice", "-p", "pw"};
                if (json) args.push_back("--json");
                RunResult result = run(args, {{"LANG", lang}, {variable.name, proxy}});
                EXPECT_EQ(result.status, 1);
                EXPECT_NE(result.err.find(http::without_credentials(proxy)), std::string::npos) << result.err;
                EXPECT_EQ(result.err.find("s3cr3tPw"), std::string::npos) << result.err;
                EXPECT_EQ(result.err.find("al%40ice"), std::string::npos) << result.err;
            }
        }
    }
}

// Well-formed credentials reach the proxy, as Basic authentication.
TEST_F(AuthCommand, AProxysCredentialsAreSentToIt) {
    fake::FakeProxy proxy;
    ASSERT_TRUE(proxy.running()) << proxy.start_error();
    write_config();
    const std::string with_credentials = "http://al%40ice:s3cr3t%3APw@" + proxy.base_url().substr(std::string("http://").size());
    RunResult result = run({"auth", "login"}, {{"LANG", kEnglish}, {"HTTP_PROXY", with_credentials}});
    EXPECT_EQ(result.out, "Login successful. Token cached.\n") << result.err;
    ASSERT_EQ(proxy.seen().size(), 1u);
    // base64 of "al@ice:s3cr3t:Pw"
    EXPECT_EQ(proxy.seen()[0].headers.get("Proxy-Authorization"), "Basic YWxAaWNlOnMzY3IzdDpQdw==");
}

TEST_F(AuthCommand, TheTokenEndpointOverTlsIsTrustedOnlyWithItsCertificate) {
    fake::FakePlatform secure(fake::Scheme::https);
    ASSERT_TRUE(secure.running()) << secure.start_error();
    secure.tokens().add_account("alice", "pw");
    write(config_file(), config_text(secure.base_url()));
    RunResult untrusted = nuvracli({"auth", "login", "-u", "alice", "-p", "pw"});
    EXPECT_TRUE(untrusted.err.starts_with("Error: Failed to send login request\n  Cause: error sending request for url (" +
                                          secure.base_url() + "/idserver/core/connect/token)\n  Cause: "))
        << untrusted.err;
    EXPECT_EQ(untrusted.status, 1);
    RunResult trusted = run({"auth", "login"}, {{"LANG", kEnglish}, {"SSL_CERT_FILE", fake::test_certificate()->cert_path}});
    EXPECT_EQ(trusted.out, "Login successful. Token cached.\n") << trusted.err;
    EXPECT_EQ(secure.requests_to(kTokenPath).size(), 1u);
}

struct StatusMessageCase {
    const char* name;
    std::vector<std::string> args;
    const char* lang;
    std::string out;
};

void PrintTo(const StatusMessageCase& c, std::ostream* os) { *os << c.name; }

class AuthStatusMessage : public AuthCommand, public testing::WithParamInterface<StatusMessageCase> {};

TEST_P(AuthStatusMessage, PrintsItsMessageInTheFormOfTheMode) {
    const StatusMessageCase& c = GetParam();
    RunResult result = nuvracli(c.args, c.lang);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    WithoutToken, AuthStatusMessage,
    testing::Values(
        StatusMessageCase{"TokenText", {"auth", "token"}, kEnglish, "No cached token. Run `nuvracli auth login` first.\n"},
        StatusMessageCase{"TokenJson", {"auth", "token", "--json"}, kEnglish,
                          "{\"status\":\"ok\",\"message\":\"No cached token. Run `nuvracli auth login` first.\"}\n"},
        StatusMessageCase{"TokenChinese", {"auth", "token"}, kChinese, "无缓存令牌，请先运行 `nuvracli auth login`。\n"},
        StatusMessageCase{"LogoutText", {"auth", "logout"}, kEnglish, "Token cleared.\n"},
        StatusMessageCase{"LogoutJson", {"--json", "auth", "logout"}, kEnglish,
                          "{\"status\":\"ok\",\"message\":\"Token cleared.\"}\n"},
        StatusMessageCase{"LogoutChinese", {"auth", "logout"}, kChinese, "令牌已清除。\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthCommand, LoginInChineseAndJson) {
    write_config();
    RunResult result = nuvracli({"auth", "login", "--json"}, kChinese);
    EXPECT_EQ(result.out, "{\"status\":\"ok\",\"message\":\"登录成功，令牌已缓存。\"}\n");
    EXPECT_EQ(result.status, 0);
}

TEST_F(AuthCommand, TheCachedTokenIsShownMaskedInBothModes) {
    struct Case {
        CachedToken token;
        std::string out;
    };
    const std::vector<Case> cases{
        {{"secret-access", "secret-refresh", 1700003600, "password"},
         "{\n  \"access_token\": \"********\",\n  \"refresh_token\": \"********\",\n  \"expires_at\": 1700003600,\n"
         "  \"grant_type\": \"password\"\n}\n"},
        {{"", std::nullopt, -1, "client_credentials"},
         "{\n  \"access_token\": \"********\",\n  \"refresh_token\": null,\n  \"expires_at\": -1,\n"
         "  \"grant_type\": \"client_credentials\"\n}\n"},
        {{"a", "", 0, "password"},
         "{\n  \"access_token\": \"********\",\n  \"refresh_token\": \"********\",\n  \"expires_at\": 0,\n"
         "  \"grant_type\": \"password\"\n}\n"},
    };
    for (const Case& c : cases) {
        cache_token(c.token);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"auth", "token"},
                                                     std::vector<std::string>{"auth", "token", "--json"}}) {
            SCOPED_TRACE(c.out + args.back());
            RunResult result = nuvracli(args);
            EXPECT_EQ(result.out, c.out);
            EXPECT_EQ(result.status, 0);
        }
    }
    EXPECT_TRUE(platform.requests().empty());
}

TEST_F(AuthCommand, LogoutTwiceSucceedsBothTimes) {
    cache_token({"a", std::nullopt, 1, "password"});
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        RunResult result = nuvracli({"auth", "logout"});
        EXPECT_EQ(result.out, "Token cleared.\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_FALSE(std::filesystem::exists(token_file()));
    }
}

}  // namespace
}  // namespace nuvracli::e2e
