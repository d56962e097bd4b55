// The config command through the binary: set, show and reset, and the rules of config.toml.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_cli.h"

namespace nuvracli::e2e {
namespace {

// Drives the built binary through config set, show and reset, and checks stdout, stderr, the exit
// status and the exact bytes of config.toml afterwards. Each test uses the PlatformCliTest fixture
// for the config, token and directory paths, the file helpers and nuvracli runs. In the cases
// shown, set and show parse the existing file first, so a broken file stops them and is left
// unchanged, while reset overwrites it. The constants hold the show output of a freshly reset file
// and the exact TOML error for an unterminated string.
constexpr const char* kDefaultsShown =
    "{\n  \"server\": \"https://api.nuvra.example\",\n  \"client_id\": \"\",\n  \"client_secret\": \"\",\n"
    "  \"username\": null,\n  \"password\": null,\n  \"grant_type\": \"user\",\n  \"client_uid\": null\n}\n";
// The newline falls inside an unclosed basic string: the quote is at column 10 and x at column 11,
// so the control character is at column 12, as kBrokenTokenError's neighbour kBrokenTomlError
// says.
constexpr const char* kBrokenToml = "server = \"x\n";
constexpr const char* kBrokenTomlError =
    "Error: Error while parsing string: unescaped control characters other than TAB (U+0009) are explicitly "
    "prohibited at line 1 column 12\n";

// Empty subclass, so these tests get their own suite name while sharing the fixture.
class ConfigCommand : public PlatformCliTest {};

// One --login-mode argument and the grant_type it must be saved as.
struct LoginModeCase {
    std::string mode;
    std::string stored;  // empty: the command fails
};

// Matching is exact. Both mode names and both grant types are accepted, but a capitalised or
// space-led spelling is rejected. For example, developer is stored as client_credentials and user
// as password.
TEST_F(ConfigCommand, SetStoresTheGrantTypeOfTheLoginMode) {
    const std::vector<LoginModeCase> cases{
        {"developer", "client_credentials"}, {"user", "password"}, {"password", "password"},
        {"client_credentials", "client_credentials"}, {"Developer", ""}, {" user", ""},
    };
    for (const LoginModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Rewritten each round, so every case starts from the same file and an earlier save cannot
        // leak into the next case.
        write_config("grant_type = \"user\"\n");
        // Kept to prove that a rejected mode leaves the file byte for byte as it was.
        const std::string before = read(config_file());
        RunResult result = nuvracli({"config", "set", "--server", "http://new", "--login-mode", c.mode});
        if (c.stored.empty()) {
            EXPECT_EQ(result.err, "Error: Unknown login mode '" + c.mode + "'. Use 'developer' or 'user'.\n");
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(read(config_file()), before);
        } else {
            EXPECT_EQ(result.out, "Configuration saved.\n");
            EXPECT_EQ(result.status, 0);
            // A successful save writes server, client_id, client_secret and grant_type in that
            // fixed order, and the new server replaces the old one.
            EXPECT_EQ(read(config_file()), "server = \"http://new\"\nclient_id = \"\"\nclient_secret = \"\"\ngrant_type = \"" +
                                               c.stored + "\"\n");
        }
    }
}

// With no config file, set fills the fields it was not given with defaults (grant_type user). It
// creates the directory as 0700 and the file as 0600, so only the owner can read either.
TEST_F(ConfigCommand, SetWithoutAFileWritesTheDefaultsOwnerOnly) {
    RunResult result = nuvracli({"config", "set", "--server", "http://h/"});
    EXPECT_EQ(result.out, "Configuration saved.\n");
    EXPECT_EQ(read(config_file()), "server = \"http://h/\"\nclient_id = \"\"\nclient_secret = \"\"\ngrant_type = \"user\"\n");
    EXPECT_EQ(mode_of(config_directory()), 0700u);
    EXPECT_EQ(mode_of(config_file()), 0600u);
}

// A hand-edited plain secret is encrypted at the next save and still decrypts: the login sends it.
TEST_F(ConfigCommand, PlainSecretsAreStoredEncryptedAndKeptBySet) {
    // The starting file has an unknown key extra, keys out of order, a plain client_secret and
    // password, and grant_type written as developer.
    write(config_file(),
          "client_uid = \"u-1\"\nextra = \"gone\"\nserver = \"http://old\"\nclient_id = \"developer-client-01\"\n"
          "client_secret = \"developer-secret-01\"\npassword = \"pw\"\ngrant_type = \"developer\"\n");
    // Only --server is passed, so every other field comes from the file. The server points at the
    // fake platform for the login below. ASSERT ends the test if the save failed, because every
    // later check reads its result.
    ASSERT_EQ(nuvracli({"config", "set", "--server", platform.base_url()}).status, 0);
    const std::string text = read(config_file());
    EXPECT_EQ(text.find("developer-secret-01"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"pw\""), std::string::npos) << text;
    EXPECT_EQ(text.find("extra"), std::string::npos) << text;
    // Encrypted values are stored as strings beginning with ENC:.
    EXPECT_NE(text.find("client_secret = \"ENC:"), std::string::npos) << text;
    EXPECT_NE(text.find("password = \"ENC:"), std::string::npos) << text;
    // grant_type keeps the spelling developer because no --login-mode was given. client_uid moves
    // to the end, after the fixed keys.
    EXPECT_TRUE(text.ends_with("grant_type = \"developer\"\nclient_uid = \"u-1\"\n")) << text;

    // The login must decrypt both values: the token request carries the original secret, and the
    // stored developer mode goes out as grant_type=client_credentials.
    RunResult login = nuvracli({"auth", "login"});
    EXPECT_EQ(login.out, "Login successful. Token cached.\n") << login.err;
    ASSERT_EQ(platform.requests_to(fake::kTokenPath).size(), 1u);
    EXPECT_EQ(platform.requests_to(fake::kTokenPath)[0].body,
              "client_id=developer-client-01&client_secret=developer-secret-01&grant_type=client_credentials&scope=nuvra");
}

TEST_F(ConfigCommand, ShowMasksTheSecretsAndIsTheSameInBothModes) {
    struct Case {
        const char* name;
        std::string secrets;  // the lines after server and client_id
        std::string shown_secret;
        std::string shown_password;
    };
    // A non-empty secret shows as eight asterisks and an empty one as an empty string. A password
    // absent from the file shows as null rather than as a string.
    const std::vector<Case> cases{
        {"NoneSet", "client_secret = \"\"\n", "\"\"", "null"},
        {"EmptyPassword", "client_secret = \"s\"\npassword = \"\"\n", "\"********\"", "\"\""},
        {"BothSet", "client_secret = \"s\"\npassword = \"p\"\n", "\"********\"", "\"********\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The username is non-ASCII and client_uid holds a TOML-escaped quote, so the output must
        // keep the UTF-8 text as it is and re-escape the quote for JSON.
        write(config_file(), "server = \"http://s\"\nclient_id = \"id\"\n" + c.secrets +
                                 "username = \"用户\"\ngrant_type = \"developer\"\nclient_uid = \"u\\\"1\"\n");
        const std::string expected = "{\n  \"server\": \"http://s\",\n  \"client_id\": \"id\",\n  \"client_secret\": " +
                                     c.shown_secret + ",\n  \"username\": \"用户\",\n  \"password\": " + c.shown_password +
                                     ",\n  \"grant_type\": \"developer\",\n  \"client_uid\": \"u\\\"1\"\n}\n";
        // show prints the same JSON whether or not --json is given.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"config", "show"}, std::vector<std::string>{"config", "show", "--json"}}) {
            RunResult result = nuvracli(args);
            EXPECT_EQ(result.out, expected);
            EXPECT_EQ(result.status, 0);
        }
    }
}

TEST_F(ConfigCommand, ResetWritesTheDefaultsAndForgetsTheToken) {
    // An unparseable config does not stop reset, and reset also removes the token file.
    write(config_file(), kBrokenToml);
    write(token_file(), "{}");
    RunResult reset = nuvracli({"config", "reset"});
    EXPECT_EQ(reset.out, "Configuration reset to defaults.\n");
    EXPECT_EQ(reset.status, 0);
    EXPECT_FALSE(std::filesystem::exists(token_file()));
    EXPECT_EQ(read(config_file()),
              "server = \"https://api.nuvra.example\"\nclient_id = \"\"\nclient_secret = \"\"\ngrant_type = \"user\"\n");
    // Fields absent from the reset file print as null, so username, password and client_uid are
    // null in the default output.
    EXPECT_EQ(nuvracli({"config", "show"}).out, kDefaultsShown);
}

TEST_F(ConfigCommand, ShowAndSetFailOnBrokenToml) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"config", "show"}, std::vector<std::string>{"config", "set", "--server", "http://x"}}) {
        // args[1] is show or set, which names the failing round.
        SCOPED_TRACE(args[1]);
        write(config_file(), kBrokenToml);
        RunResult result = nuvracli(args);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, kBrokenTomlError);
        EXPECT_EQ(result.status, 1);
        // Neither command may rewrite a file it could not parse.
        EXPECT_EQ(read(config_file()), kBrokenToml);
    }
}

TEST_F(ConfigCommand, MessagesInChineseAndJson) {
    struct Case {
        std::vector<std::string> args;
        const char* lang;
        std::string out;
    };
    // The language comes from the second argument of nuvracli. --json works before or after the
    // subcommand, and a bare set with no options still saves. show prints the same JSON document
    // whatever the language.
    const std::vector<Case> cases{
        {{"config", "set"}, kChinese, "配置已保存。\n"},
        {{"config", "reset"}, kChinese, "配置已重置为默认值。\n"},
        {{"--json", "config", "set"}, kChinese, "{\"status\":\"ok\",\"message\":\"配置已保存。\"}\n"},
        {{"config", "reset", "--json"}, kEnglish, "{\"status\":\"ok\",\"message\":\"Configuration reset to defaults.\"}\n"},
        {{"config", "show"}, kChinese, kDefaultsShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        RunResult result = nuvracli(c.args, c.lang);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.status, 0);
    }
    write(config_file(), "server = \"x\"\n");
    // Only the Error prefix is translated; the parser message after it stays in English.
    EXPECT_EQ(nuvracli({"config", "show"}, kChinese).err, "错误: missing field `client_id` at line 1 column 1\n");
}

// With writes limited to zero bytes (and the signal for it ignored) the new text cannot be written.
TEST_F(ConfigCommand, AFailedSaveLeavesTheOldFileByteForByte) {
    write_config("password = \"pw\"\n");
    const std::string before = read(config_file());
    // The shell ignores SIGXFSZ through trap and sets the file size limit to zero. A write that
    // would grow a file then fails with EFBIG instead of killing the process. exec then runs the
    // binary, passed in as $0, with the fixture's home, the English locale and a minimal PATH.
    RunResult result = run_process(
        "/bin/sh", {"sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" config set --server http://new", cli_binary()},
        {{"HOME", home_.path()}, {"LANG", kEnglish}, {"PATH", "/usr/bin:/bin"}});
    // os error 27 is the errno of that failed write, passed through as the message.
    EXPECT_EQ(result.err, "Error: File too large (os error 27)\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(read(config_file()), before);
    // A single entry in the directory shows the failed save left no extra file next to
    // config.toml.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config_directory()), {}), 1);
}

}  // namespace
}  // namespace nuvracli::e2e
