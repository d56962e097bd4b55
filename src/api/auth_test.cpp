/*
 * Tests the cached token and the token endpoint's answer. It covers reading CachedToken in its
 * object and array forms, its pretty text, and which configurations its owner members let it
 * serve. It also covers reading TokenResponse and an HTTP answer's body, and loading, storing and
 * clearing token.json in a temporary home. Most tests are tables run in a loop, each case under
 * SCOPED_TRACE so that a failure names it. Error texts are compared whole, line and column
 * included, so any change to the reader's wording or positions shows up here.
 */
#include "api/auth.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/temporary_home.h"
#include "json/record.h"

namespace nuvracli {
namespace {

using testing_support::TemporaryHome;

// expected is compared through its serialized text, so every member counts, absent ones included;
// error cases leave it default.
struct ReadCase {
    const char* name;
    std::string text;
    std::string error;  // empty: reads as `expected`
    CachedToken expected{};
};

// Arrays of four to seven elements read positionally, with the owner members optional. Fewer than
// four fail as a length error, while an eighth element is reported as trailing characters at
// column 28, where it starts. Missing fields are named in field order, so {"grant_type":"g"}
// reports access_token at its closing brace, column 18. A duplicate is reported at the end of its
// repeated key, column 34.
TEST(CachedTokenRead, ObjectAndArrayFormsByTheRecordRules) {
    const std::vector<ReadCase> cases{
        {"Object", R"({"access_token":"a","refresh_token":"r","expires_at":5,"grant_type":"password"})", "",
         {"a", "r", 5, "password"}},
        {"OtherOrderAndUnknownMembers", R"({"grant_type":"g","x":[1,{}],"expires_at":-3,"access_token":"a"})", "",
         {"a", std::nullopt, -3, "g"}},
        {"NullRefreshIsNone", R"({"access_token":"a","refresh_token":null,"expires_at":1,"grant_type":"g"})", "",
         {"a", std::nullopt, 1, "g"}},
        {"EmptyRefreshIsPresent", R"({"access_token":"a","refresh_token":"","expires_at":1,"grant_type":"g"})", "",
         {"a", "", 1, "g"}},
        {"OwnerMembers",
         R"({"access_token":"a","refresh_token":null,"expires_at":1,"grant_type":"password","server":"s",)"
         R"("username":"u","client_id":null})",
         "",
         {"a", std::nullopt, 1, "password", "s", "u", std::nullopt}},
        {"ArrayOfFour", R"(["a",null,7,"g"])", "", {"a", std::nullopt, 7, "g"}},
        {"ArrayOfFive", R"(["a",null,7,"g","s"])", "", {"a", std::nullopt, 7, "g", "s"}},
        {"ArrayOfSeven", R"(["a",null,7,"g","s",null,"c"])", "", {"a", std::nullopt, 7, "g", "s", std::nullopt, "c"}},
        {"ArrayOfThree", R"(["a","r",7])", "invalid length 3, expected struct CachedToken with 4 elements at line 1 column 11"},
        // The optional refresh token still has its place in the array.
        {"ArrayOfOne", R"(["a"])", "invalid length 1, expected struct CachedToken with 4 elements at line 1 column 5"},
        {"ArrayOfEight", R"(["a","r",7,"g","s","u","c",1])", "trailing characters at line 1 column 28"},
        {"ServerNotAText", R"(["a","r",7,"g",1])", "invalid type: integer `1`, expected a string at line 1 column 16"},
        {"MissingFieldsInFieldOrder", R"({"grant_type":"g"})", "missing field `access_token` at line 1 column 18"},
        {"MissingExpiry", R"({"access_token":"a","grant_type":"g"})", "missing field `expires_at` at line 1 column 37"},
        {"Duplicate", R"({"access_token":"a","access_token":"a")", "duplicate field `access_token` at line 1 column 34"},
        {"FractionalExpiry", R"({"access_token":"a","expires_at":1.5,"grant_type":"g"})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 36"},
        {"NotARecord", R"("token")", "invalid type: string \"token\", expected struct CachedToken at line 1 column 7"},
        {"TrailingText", R"(["a",null,7,"g"] x)", "trailing characters at line 1 column 18"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto token = json::parse_whole(c.text, CachedToken::deserialize);
        if (c.error.empty()) {
            ASSERT_TRUE(token) << token.error().text();
            EXPECT_EQ(token->serialize(), c.expected.serialize());
        } else {
            ASSERT_FALSE(token);
            EXPECT_EQ(token.error().text(), c.error);
        }
    }
}

TEST(CachedTokenSerialize, EveryMemberInFieldOrderWithoutFinalNewline) {
    EXPECT_EQ((CachedToken{"a\"b\\c\x01\t", std::nullopt, -5, "password", "https://a.example/", "alice", std::nullopt}
                   .serialize()),
              "{\n"
              "  \"access_token\": \"a\\\"b\\\\c\\u0001\\t\",\n"
              "  \"refresh_token\": null,\n"
              "  \"expires_at\": -5,\n"
              "  \"grant_type\": \"password\",\n"
              "  \"server\": \"https://a.example/\",\n"
              "  \"username\": \"alice\",\n"
              "  \"client_id\": null\n"
              "}");
    // Non-ASCII text is written as is, not escaped. A token made from its four members alone has
    // null owner members.
    EXPECT_EQ((CachedToken{"令牌", "r", 1700000000, "client_credentials"}.serialize()),
              "{\n  \"access_token\": \"令牌\",\n  \"refresh_token\": \"r\",\n  \"expires_at\": 1700000000,\n"
              "  \"grant_type\": \"client_credentials\",\n  \"server\": null,\n  \"username\": null,\n"
              "  \"client_id\": null\n}");
}

// The text stops after grant_type even though server and client_id are set.
TEST(CachedTokenSerialize, TheTokenMembersAloneAreTheFourOfEarlierVersions) {
    EXPECT_EQ((CachedToken{"a", "r", 5, "client_credentials", "s", std::nullopt, "c"}.serialize_token_members()),
              "{\n  \"access_token\": \"a\",\n  \"refresh_token\": \"r\",\n  \"expires_at\": 5,\n"
              "  \"grant_type\": \"client_credentials\"\n}");
}

// Configurations as the client holds them, the login mode mapped to its grant type.
Config password_login() {
    // This is a password login carrying a client pair as well, so the cases below can show which
    // members count for each grant.
    return Config{.server = "https://a.example", .client_id = "cid", .client_secret = "cs", .username = "alice",
                  .password = "pw", .grant_type = "password", .client_uid = std::nullopt};
}

Config client_login() {
    Config config = password_login();
    config.grant_type = "client_credentials";
    return config;
}

// Takes the configuration by value and returns the changed copy, so each case starts from a fresh
// one.
template <class Change>
Config changed(Config config, Change change) {
    change(config);
    return config;
}

// Each case obtains a token with one configuration and asks whether it serves another. The server
// is compared as text, so a trailing slash makes it another server, and user names are compared
// exactly, so Alice is not alice. A password login with no user name is recorded as the empty one,
// so it matches a configuration naming "". Secrets and passwords are never compared, and each
// grant ignores the other grant's name member.
TEST(CachedTokenOwner, ServesOnlyTheServerAndLoginThatObtainedIt) {
    struct Case {
        const char* name;
        Config obtained_with;
        Config now;
        bool serves;
    };
    const std::vector<Case> cases{
        {"SameUser", password_login(), password_login(), true},
        {"OtherServer", password_login(), changed(password_login(), [](Config& c) { c.server = "https://b.example"; }),
         false},
        {"ServerTextAsConfigured", password_login(),
         changed(password_login(), [](Config& c) { c.server = "https://a.example/"; }), false},
        {"OtherUser", password_login(), changed(password_login(), [](Config& c) { c.username = "bob"; }), false},
        {"UserNameCase", password_login(), changed(password_login(), [](Config& c) { c.username = "Alice"; }), false},
        {"OtherGrant", password_login(), client_login(), false},
        {"NoUserNameIsTheEmptyOne", changed(password_login(), [](Config& c) { c.username.reset(); }),
         changed(password_login(), [](Config& c) { c.username = ""; }), true},
        // The password grant sends the built-in client pair, so the configured one does not name it.
        {"UserWithOtherClientPair", password_login(),
         changed(password_login(), [](Config& c) { c.client_id = "other", c.client_secret = "x"; }), true},
        {"UserWithOtherPassword", password_login(), changed(password_login(), [](Config& c) { c.password = "x"; }),
         true},
        {"SameClient", client_login(), client_login(), true},
        {"OtherClient", client_login(), changed(client_login(), [](Config& c) { c.client_id = "other"; }), false},
        {"ClientToUser", client_login(), password_login(), false},
        {"ClientWithOtherUserAndSecret", client_login(),
         changed(client_login(), [](Config& c) { c.username = "bob", c.client_secret = "x"; }), true},
        {"ClientOnOtherServer", client_login(),
         changed(client_login(), [](Config& c) { c.server = "https://b.example"; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CachedToken token = CachedToken::issued_for(c.obtained_with, "a", "r", 1);
        EXPECT_EQ(token.belongs_to(c.now), c.serves);
    }
}

// Tokens as a file may hold them: of earlier versions (no server), or edited by hand.
TEST(CachedTokenOwner, AFileOfEarlierVersionsServesAnyLoginAndAnEditedOneOnlyItsOwn) {
    struct Case {
        const char* name;
        CachedToken token;
        Config now;
        bool serves;
    };
    // With no server, belongs_to returns true before looking at anything else, whatever server or
    // grant is now configured.
    const CachedToken legacy{"a", "r", 1, "password"};
    // Once a server is present, every owner member counts. A matching server and user name do not
    // save a token of another grant type, and a password token without a user name does not match
    // a login naming alice.
    const std::vector<Case> cases{
        {"EarlierVersionUser", legacy, password_login(), true},
        {"EarlierVersionClient", legacy, client_login(), true},
        {"EarlierVersionOtherServer", legacy, changed(client_login(), [](Config& c) { c.server = "https://b.example"; }),
         true},
        {"GrantTypeCountsOnItsOwn", {"a", "r", 1, "client_credentials", "https://a.example", "alice", std::nullopt},
         password_login(), false},
        {"ServerWithoutUserName", {"a", "r", 1, "password", "https://a.example", std::nullopt, std::nullopt},
         password_login(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.token.belongs_to(c.now), c.serves);
    }
}

// The owner members survive the file. A client login writes its client id cid and no user name,
// and the token read back serves that login but not one with another client id.
TEST(CachedTokenOwner, IsReadBackFromTheFile) {
    CachedToken token = CachedToken::issued_for(client_login(), "a", std::nullopt, 1);
    auto read = json::parse_whole(token.serialize(), CachedToken::deserialize);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_TRUE(read->belongs_to(client_login()));
    EXPECT_FALSE(read->belongs_to(changed(client_login(), [](Config& c) { c.client_id = "other"; })));
}

// An empty error means the answer must read; success cases check nothing more.
struct ResponseReadCase {
    const char* name;
    std::string text;
    std::string error;
};

// A negative lifetime and an unknown scope member are accepted. The refresh token may be left out
// of an object but must have its place in an array, so three elements fail. Missing fields are
// named in field order: an OAuth error body reports access_token at its closing brace, column 25,
// and a body with only access_token reports expires_in before token_type.
TEST(TokenResponseRead, RequiredMembersAndIntegerLifetime) {
    const std::vector<ResponseReadCase> cases{
        {"Full", R"({"access_token":"a","expires_in":-60,"token_type":"Bearer","refresh_token":"r","scope":"x"})", ""},
        {"WithoutRefresh", R"({"token_type":"Bearer","expires_in":3600,"access_token":"a"})", ""},
        {"ArrayOfFour", R"(["a",3600,"Bearer",null])", ""},
        {"ArrayOfThree", R"(["a",3600,"Bearer"])",
         "invalid length 3, expected struct TokenResponse with 4 elements at line 1 column 19"},
        {"ArrayOfTwo", R"(["a",3600])", "invalid length 2, expected struct TokenResponse with 4 elements at line 1 column 10"},
        {"OAuthError", R"({"error":"invalid_grant"})", "missing field `access_token` at line 1 column 25"},
        {"MissingTypeAfterLifetime", R"({"access_token":"a"})", "missing field `expires_in` at line 1 column 20"},
        {"StringLifetime", R"({"access_token":"a","expires_in":"60","token_type":"B"})",
         "invalid type: string \"60\", expected i64 at line 1 column 37"},
        {"LifetimeBeyondRange", R"({"access_token":"a","expires_in":9223372036854775808,"token_type":"B"})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 52"},
    };
    for (const ResponseReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto response = json::parse_whole(c.text, TokenResponse::deserialize);
        if (c.error.empty()) {
            EXPECT_TRUE(response) << response.error().text();
        } else {
            ASSERT_FALSE(response);
            EXPECT_EQ(response.error().text(), c.error);
        }
    }
}

// A status of 400 with a token body still reads, since the status is never looked at. A body that
// is not JSON gets the context "error decoding response body" above the parse error. A body that
// failed to arrive reports its own error chain unchanged.
TEST(ReadTokenResponse, IgnoresTheStatusAndReportsHttpErrors) {
    http::Response error_status{.status = 400, .body = R"({"access_token":"a","expires_in":1,"token_type":"B"})"};
    auto accepted = read_token_response(std::move(error_status));
    ASSERT_TRUE(accepted) << accepted.error().message;
    EXPECT_EQ(accepted->access_token, "a");

    http::Response html{.status = 200, .body = "<html>"};
    EXPECT_EQ(read_token_response(std::move(html)).error().chain(),
              (std::vector<std::string>{"error decoding response body", "expected value at line 1 column 1"}));

    http::Response broken{.status = 200, .body_failure = CliError{"error reading a body from connection", {"reset"}}};
    EXPECT_EQ(read_token_response(std::move(broken)).error().chain(),
              (std::vector<std::string>{"error reading a body from connection", "reset"}));
}

// Tests run against a temporary home, so the token file is token.json in that home's configuration
// directory.
class TokenFile : public TemporaryHome {
protected:
    std::filesystem::path token_path() const { return config_directory() / "token.json"; }
};

// With no file, load_token succeeds holding none, and the configuration directory exists
// afterwards; clearing then is no error.
TEST_F(TokenFile, NoFileLoadsAsNoneAndClearingItIsNoError) {
    auto token = load_token();
    ASSERT_TRUE(token);
    EXPECT_FALSE(*token);
    EXPECT_TRUE(std::filesystem::is_directory(config_directory()));
    EXPECT_TRUE(clear_token());
}

// The directory is made owner-only (0700) and the file 0600. The file's bytes are exactly the text
// of serialize(), with no final newline. An empty refresh token loads back as present and empty,
// not as none.
TEST_F(TokenFile, StoredOwnerOnlyAndLoadedBack) {
    CachedToken token{"a", "", 42, "password"};
    ASSERT_TRUE(store_token(token));
    EXPECT_EQ(mode_of(config_directory()), 0700);
    EXPECT_EQ(mode_of(token_path()), 0600);
    EXPECT_EQ(file_bytes(token_path()), token.serialize());
    auto loaded = load_token();
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->refresh_token, "");
    ASSERT_TRUE(clear_token());
    EXPECT_FALSE(std::filesystem::exists(token_path()));
}

// Each failure reaches the caller as a single message with no context added; an empty file fails
// at column 0.
TEST_F(TokenFile, UnreadableOrMalformedFilesFailWithTheirOwnErrors) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases{
        {"Malformed", "{\"access_token\":", "EOF while parsing a value at line 1 column 16"},
        {"NotUtf8", "\xff", "stream did not contain valid UTF-8"},
        {"Empty", "", "EOF while parsing a value at line 1 column 0"},
    };
    // The directory is made first so that the files can be written into it.
    std::filesystem::create_directories(config_directory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(token_path(), c.bytes);
        auto token = load_token();
        ASSERT_FALSE(token);
        EXPECT_EQ(token.error().chain(), std::vector<std::string>{c.message});
    }
    std::filesystem::remove(token_path());
    // A directory in the file's place makes reading fail with the operating system's own message.
    std::filesystem::create_directory(token_path());
    EXPECT_EQ(load_token().error().message, "Is a directory (os error 21)");
}

}  // namespace
}  // namespace nuvracli
