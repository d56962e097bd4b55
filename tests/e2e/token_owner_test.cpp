// A cached token serves only the server and the login that obtained it, seen through the binary
// by two platforms that issue tokens of their own: which token each command sends, and where.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "e2e/config_text.h"
#include "e2e/platform_cli.h"
#include "e2e/token_forms.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

constexpr std::string_view kBoxList = "/api/client/v2/box/grouped?lite=true";
constexpr std::string_view kAlice = "username = \"alice\"\npassword = \"pw\"\n";
constexpr std::string_view kBob = "username = \"bob\"\npassword = \"pw2\"\n";
constexpr std::string_view kDeveloper = "grant_type = \"developer\"\n";
const fake::ClientPair kClient1 = fake::default_developer_client();
const fake::ClientPair kClient2{"developer-client-02", "developer-secret-02"};

// What the platforms are sent, one line a request.
std::string token_request(std::string_view form) { return fmt::format("token {}", form); }
std::string box_list_with(std::string_view token) { return fmt::format("GET {} Bearer {}", kBoxList, token); }

std::string login_of(std::string_view user, std::string_view password) {
    return token_request(password_form(user, password));
}
std::string login_of(const fake::ClientPair& client) {
    return token_request(fmt::format("client_id={}&client_secret={}&grant_type=client_credentials&scope=nuvra",
                                     client.id, client.secret));
}
std::string refresh_with(std::string_view refresh_token) {
    return token_request(fmt::format("{}&grant_type=refresh_token&refresh_token={}&{}", kPasswordPair, refresh_token,
                                     kLongScope));
}

std::vector<std::string> seen(const fake::FakePlatform& platform) {
    std::vector<std::string> lines;
    for (const auto& request : platform.requests()) {
        if (request.path() == fake::kTokenPath) {
            lines.push_back(token_request(request.body));
        } else {
            lines.push_back(fmt::format("{} {} {}", request.method, request.target,
                                        request.header("Authorization").value_or("-")));
        }
    }
    return lines;
}

// Server "{a}" is `platform`, server "{b}" is `other`; their tokens are named "a-tok-1", "b-tok-1"
// and so on.
class TokenOwner : public PlatformCliTest {
protected:
    void SetUp() override {
        PlatformCliTest::SetUp();
        ASSERT_TRUE(other.running()) << other.start_error();
        platform.tokens().set_token_prefix("a-");
        other.tokens().set_token_prefix("b-");
        for (fake::FakePlatform* server : {&platform, &other}) {
            server->tokens().add_account("alice", "pw");
            server->tokens().add_account("bob", "pw2");
            server->on("GET", kBoxList, Reply::json("[]"));
        }
    }

    std::string with_servers(std::string text) const {
        for (auto [mark, url] : {std::pair{"{a}", platform.base_url()}, std::pair{"{b}", other.base_url()}}) {
            for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 3, url);
        }
        return text;
    }

    void write_config_text(const std::string& text) const { write(config_file(), with_servers(text)); }

    RunResult succeed(std::vector<std::string> args) {
        for (std::string& arg : args) arg = with_servers(arg);
        RunResult result = nuvracli(args);
        EXPECT_EQ(result.err, "") << args[0] << " " << args[1];
        EXPECT_EQ(result.status, 0);
        return result;
    }

    // Logs in with `config` and forgets the requests of it, so that a test sees only what follows.
    void obtain_token(const std::string& config) {
        write_config_text(config);
        succeed({"auth", "login"});
        platform.clear_requests();
        other.clear_requests();
    }

    void expect_seen(const std::vector<std::string>& by_a, const std::vector<std::string>& by_b) const {
        EXPECT_EQ(seen(platform), by_a) << "server a";
        EXPECT_EQ(seen(other), by_b) << "server b";
    }

    fake::FakePlatform other;
};

struct ChangeCase {
    const char* name;
    std::string before;                // config.toml when the token is obtained
    std::vector<std::string> command;  // what changes it; when none, `after` is written by hand
    std::string after;
    std::vector<std::string> seen_a;   // by the `box list` that follows
    std::vector<std::string> seen_b;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedLogin : public TokenOwner, public testing::WithParamInterface<ChangeCase> {};

// Neither the access token nor the refresh token of the former login is sent anywhere: the next
// request logs in afresh, without a message.
TEST_P(ChangedLogin, TheNextRequestLogsInAfresh) {
    const ChangeCase& c = GetParam();
    obtain_token(c.before);
    // From now on the platforms know the second developer client, so that a login with the first fails.
    platform.tokens().set_developer_client(kClient2);
    other.tokens().set_developer_client(kClient2);
    if (c.command.empty()) write_config_text(c.after);
    else succeed(c.command);
    succeed({"box", "list"});
    expect_seen(c.seen_a, c.seen_b);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedLogin,
    testing::Values(
        ChangeCase{"ConfigSetServer", config_text("{a}", kAlice), {"config", "set", "--server", "{b}"}, "",
                   {}, {login_of("alice", "pw"), box_list_with("b-tok-1")}},
        ChangeCase{"ConfigSetLoginMode", config_text("{a}", kAlice, kClient2.id, kClient2.secret),
                   {"config", "set", "--login-mode", "developer"}, "",
                   {login_of(kClient2), box_list_with("a-tok-2")}, {}},
        // Also what two processes saving at once may leave: the one's configuration, the other's token.
        ChangeCase{"HandEditedServer", config_text("{b}", kAlice), {}, config_text("{a}", kAlice),
                   {login_of("alice", "pw"), box_list_with("a-tok-1")}, {}},
        ChangeCase{"HandEditedUser", config_text("{a}", kAlice), {}, config_text("{a}", kBob),
                   {login_of("bob", "pw2"), box_list_with("a-tok-2")}, {}},
        ChangeCase{"HandEditedGrant", config_text("{a}", kAlice), {},
                   config_text("{a}", std::string(kAlice) + std::string(kDeveloper), kClient2.id, kClient2.secret),
                   {login_of(kClient2), box_list_with("a-tok-2")}, {}},
        ChangeCase{"HandEditedClientId", config_text("{a}", kDeveloper, kClient1.id, kClient1.secret), {},
                   config_text("{a}", kDeveloper, kClient2.id, kClient2.secret),
                   {login_of(kClient2), box_list_with("a-tok-2")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TokenOwner, AnExpiredTokenOfAnotherServerIsNotRefreshedThere) {
    platform.tokens().set_expires_in(0);
    obtain_token(config_text("{a}", kAlice));
    other.tokens().accept_refresh_token("a-ref-1", fake::default_password_client().id);  // it would be taken
    succeed({"config", "set", "--server", "{b}"});
    succeed({"box", "list"});
    expect_seen({}, {login_of("alice", "pw"), box_list_with("b-tok-1")});
}

struct LoginOptionCase {
    const char* name;
    bool expired;  // the cached token is no longer valid
    std::vector<std::string> options;
    std::vector<std::string> seen_a;  // by `auth login` and the `box list` after it
    std::vector<std::string> seen_b;
};

void PrintTo(const LoginOptionCase& c, std::ostream* os) { *os << c.name; }

// A new login of alice at server a, and the request made with its token.
const std::vector<std::string> kAliceAgain{login_of("alice", "pw"), box_list_with("a-tok-2")};

class LoginOptions : public TokenOwner, public testing::WithParamInterface<LoginOptionCase> {};

// Any option but a lone user name or password logs in, even while the cached token is valid, and
// never refreshes the cached one.
TEST_P(LoginOptions, LogInAfreshWithTheResultingConfiguration) {
    const LoginOptionCase& c = GetParam();
    if (c.expired) platform.tokens().set_expires_in(0);
    obtain_token(config_text("{a}", kAlice));
    platform.tokens().set_expires_in(3600);
    std::vector<std::string> args{"auth", "login"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(succeed(args).out, "Login successful. Token cached.\n");
    succeed({"box", "list"});
    expect_seen(c.seen_a, c.seen_b);
}

INSTANTIATE_TEST_SUITE_P(
    Options, LoginOptions,
    testing::Values(
        LoginOptionCase{"NoOptions", false, {}, {box_list_with("a-tok-1")}, {}},
        LoginOptionCase{"UserNameAlone", false, {"-u", "bob"}, {box_list_with("a-tok-1")}, {}},
        LoginOptionCase{"PasswordAlone", false, {"--password", "pw2"}, {box_list_with("a-tok-1")}, {}},
        LoginOptionCase{"SameServer", false, {"--server", "{a}"}, kAliceAgain, {}},
        LoginOptionCase{"OtherServer", false, {"--server", "{b}"}, {},
                        {login_of("alice", "pw"), box_list_with("b-tok-1")}},
        LoginOptionCase{"LoginMode", false, {"--login-mode", "user"}, kAliceAgain, {}},
        LoginOptionCase{"ClientId", false, {"--client-id", "c"}, kAliceAgain, {}},
        LoginOptionCase{"ClientSecret", false, {"--client-secret", "s"}, kAliceAgain, {}},
        LoginOptionCase{"SameUser", false, {"-u", "alice", "-p", "pw"}, kAliceAgain, {}},
        LoginOptionCase{"OtherUser", false, {"-u", "bob", "-p", "pw2"},
                        {login_of("bob", "pw2"), box_list_with("a-tok-2")}, {}},
        LoginOptionCase{"Developer",
                        false,
                        {"--login-mode", "developer", "--client-id", kClient1.id, "--client-secret", kClient1.secret},
                        {login_of(kClient1), box_list_with("a-tok-2")},
                        {}},
        LoginOptionCase{"ExpiredWithoutOptionsIsRefreshed", true, {},
                        {refresh_with("a-ref-1"), box_list_with("a-tok-2")}, {}},
        LoginOptionCase{"ExpiredWithAnOptionLogsIn", true, {"--server", "{a}"}, kAliceAgain, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TokenOwner, ConfigSetThatChangesNothingKeepsTheToken) {
    struct Case {
        const char* name;
        std::string config;
        std::vector<std::string> command;
    };
    const std::vector<Case> cases{
        {"Server", config_text("{a}", kAlice), {"config", "set", "--server", "{a}"}},
        {"LoginModeUser", config_text("{a}", kAlice), {"config", "set", "--login-mode", "user"}},
        {"GrantTypePassword", config_text("{a}", kAlice), {"config", "set", "--login-mode", "password"}},
        {"Both", config_text("{a}", kAlice), {"config", "set", "--server", "{a}", "--login-mode", "user"}},
        {"LoginModeDeveloper", config_text("{a}", kDeveloper, kClient1.id, kClient1.secret),
         {"config", "set", "--login-mode", "developer"}},
        {"GrantTypeClientCredentials", config_text("{a}", kDeveloper, kClient1.id, kClient1.secret),
         {"config", "set", "--server", "{a}", "--login-mode", "client_credentials"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obtain_token(c.config);
        const std::string token = *platform.tokens().last_access_token();
        succeed(c.command);
        succeed({"box", "list"});
        expect_seen({box_list_with(token)}, {});
    }
}

// What `auth token` shows: the four members of earlier versions, the tokens masked.
std::string shown_token(std::string_view refresh_token, std::string_view expires_at, std::string_view grant_type) {
    return fmt::format("{{\n  \"access_token\": \"********\",\n  \"refresh_token\": {},\n  \"expires_at\": {},\n"
                       "  \"grant_type\": \"{}\"\n}}\n",
                       refresh_token, expires_at, grant_type);
}

// A file of earlier versions names no server and no login: its token serves as it did then, and
// `auth token` shows it as it did.
TEST_F(TokenOwner, ATokenFileOfEarlierVersionsServesAsBefore) {
    struct Case {
        const char* name;
        std::string file;
        std::string expires_at;  // as `auth token` shows it, with the grant type
        std::string grant_type;
        std::vector<std::string> seen_a;
    };
    const std::vector<Case> cases{
        {"Object",
         "{\n  \"access_token\": \"legacy\",\n  \"refresh_token\": \"legacy-ref\",\n  \"expires_at\": 4000000000,\n"
         "  \"grant_type\": \"password\"\n}",
         "4000000000", "password", {box_list_with("legacy")}},
        {"Array", R"(["legacy","legacy-ref",4000000000,"password"])", "4000000000", "password",
         {box_list_with("legacy")}},
        // The grant type stored with it was never compared.
        {"OfTheOtherGrantType",
         R"({"access_token":"legacy","refresh_token":"legacy-ref","expires_at":4000000000,)"
         R"("grant_type":"client_credentials"})",
         "4000000000", "client_credentials", {box_list_with("legacy")}},
        {"ExpiredIsRefreshed", R"(["legacy","legacy-ref",0,"password"])", "0", "password",
         {refresh_with("legacy-ref"), box_list_with("a-tok-1")}},
    };
    write_config_text(config_text("{a}", kAlice));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clear_requests();
        platform.tokens().accept_access_token("legacy");
        platform.tokens().accept_refresh_token("legacy-ref", fake::default_password_client().id);
        write(token_file(), c.file);
        EXPECT_EQ(succeed({"auth", "token"}).out, shown_token("\"********\"", c.expires_at, c.grant_type));
        succeed({"box", "list"});
        expect_seen(c.seen_a, {});
    }
}

// The lines of token.json after a login, and what `auth token` shows of it: the four members alone.
TEST_F(TokenOwner, TheFileNamesTheServerAndTheLoginButAuthTokenShowsTheTokenAlone) {
    struct Case {
        const char* name;
        std::string config;
        std::string grant_type;
        std::vector<std::string> owner_lines;
    };
    const std::vector<Case> cases{
        {"User", config_text("{a}", kAlice), "password",
         {"  \"server\": \"{a}\",", "  \"username\": \"alice\",", "  \"client_id\": null"}},
        {"Developer", config_text("{a}", kDeveloper, kClient1.id, kClient1.secret), "client_credentials",
         {"  \"server\": \"{a}\",", "  \"username\": null,", "  \"client_id\": \"developer-client-01\""}},
    };
    platform.tokens().set_issue_refresh_tokens(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obtain_token(c.config);
        const std::string text = read(token_file());
        std::vector<std::string> lines;
        for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
            end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
        }
        ASSERT_EQ(lines.size(), 9u) << text;
        constexpr std::string_view kExpiry = "  \"expires_at\": ";
        ASSERT_TRUE(lines[3].starts_with(kExpiry)) << text;
        const std::string expires_at = lines[3].substr(kExpiry.size(), lines[3].size() - kExpiry.size() - 1);
        std::vector<std::string> expected{"{",
                                          "  \"access_token\": \"" + *platform.tokens().last_access_token() + "\",",
                                          "  \"refresh_token\": null,",
                                          std::string(kExpiry) + expires_at + ",",
                                          "  \"grant_type\": \"" + c.grant_type + "\","};
        for (const std::string& line : c.owner_lines) expected.push_back(with_servers(line));
        expected.push_back("}");
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(mode_of(token_file()), 0600u);
        EXPECT_EQ(succeed({"auth", "token"}).out, shown_token("null", expires_at, c.grant_type));
    }
}

}  // namespace
}  // namespace nuvracli::e2e
