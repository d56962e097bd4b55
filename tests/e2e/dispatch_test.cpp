// Which commands a broken configuration or token file stops, and with which error.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_cli.h"

namespace nuvracli::e2e {
namespace {

// Runs commands against hand-written config.toml and token.json files and checks which commands a
// broken file stops, and with which error. In these cases, config show and set need a valid config
// but ignore the token, and reset needs neither file. The other commands need both files, and the
// login mode is checked before the token file is read. The token text is 16 characters long and
// ends mid-object, so parsing hits the end of input at column 16.
constexpr const char* kBrokenTokenError = "Error: EOF while parsing a value at line 1 column 16\n";
// kBrokenConfig stops after client_id, so client_secret is missing.
constexpr const char* kBrokenConfigError = "Error: missing field `client_secret` at line 1 column 1\n";

// One file setup, one command and its expected outcome.
struct DispatchCase {
    const char* name;
    std::string config;  // config.toml; empty: no file
    std::string token;   // token.json; empty: no file
    std::vector<std::string> args;
    int status;
    std::string err;  // checked for failures only
};

// Makes gtest print a parameter by its name instead of its bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class Dispatch : public PlatformCliTest, public testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, BrokenFilesStopEveryCommandButTheConfigOnesThatDoNotNeedThem) {
    const DispatchCase& c = GetParam();
    if (!c.config.empty()) write(config_file(), c.config);
    if (!c.token.empty()) write(token_file(), c.token);
    RunResult result = nuvracli(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    // A failure must print only its error and nothing to stdout.
    if (c.status != 0) {
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
    // No case reaches the platform: each either fails on its files first or is a config command.
    EXPECT_TRUE(platform.requests().empty());
}

const std::string kGoodConfig = "server = \"http://127.0.0.1:1\"\nclient_id = \"\"\nclient_secret = \"\"\n";
const std::string kBrokenConfig = "server = \"http://127.0.0.1:1\"\nclient_id = \"\"\n";
const std::string kBrokenToken = "{\"access_token\":";

// grant_type must match exactly, so both User and an empty string are rejected.
INSTANTIATE_TEST_SUITE_P(
    Files, Dispatch,
    testing::Values(
        DispatchCase{"BrokenTokenStopsAuthToken", kGoodConfig, kBrokenToken, {"auth", "token"}, 1, kBrokenTokenError},
        DispatchCase{"BrokenTokenStopsLogout", kGoodConfig, kBrokenToken, {"auth", "logout"}, 1, kBrokenTokenError},
        DispatchCase{"BrokenTokenStopsAFamily", kGoodConfig, kBrokenToken, {"box", "list"}, 1, kBrokenTokenError},
        DispatchCase{"BrokenTokenStopsLocation", kGoodConfig, kBrokenToken, {"location", "1"}, 1, kBrokenTokenError},
        DispatchCase{"BrokenTokenLeavesConfigShow", kGoodConfig, kBrokenToken, {"config", "show"}, 0, ""},
        DispatchCase{"BrokenTokenLeavesConfigSet", kGoodConfig, kBrokenToken, {"config", "set"}, 0, ""},
        DispatchCase{"BrokenTokenLeavesConfigReset", kGoodConfig, kBrokenToken, {"config", "reset"}, 0, ""},
        DispatchCase{"BrokenConfigStopsAuth", kBrokenConfig, "", {"auth", "logout"}, 1, kBrokenConfigError},
        DispatchCase{"BrokenConfigStopsAFamily", kBrokenConfig, "", {"dmon", "list", "1"}, 1, kBrokenConfigError},
        DispatchCase{"BrokenConfigStopsConfigShow", kBrokenConfig, "", {"config", "show"}, 1, kBrokenConfigError},
        DispatchCase{"BrokenConfigStopsConfigSet", kBrokenConfig, "", {"config", "set"}, 1, kBrokenConfigError},
        DispatchCase{"BrokenConfigLeavesConfigReset", kBrokenConfig, "", {"config", "reset"}, 0, ""},
        DispatchCase{"LoginModeIsCheckedBeforeTheTokenFile", kGoodConfig + "grant_type = \"User\"\n", kBrokenToken,
                     {"auth", "token"}, 1, "Error: Unknown login mode 'User'. Use 'developer' or 'user'.\n"},
        DispatchCase{"EmptyLoginModeFails", kGoodConfig + "grant_type = \"\"\n", "", {"auth", "logout"}, 1,
                     "Error: Unknown login mode ''. Use 'developer' or 'user'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// After reset neither file is broken, so auth token finds no cached token and succeeds.
TEST_F(PlatformCliTest, AResetRepairsBothFilesForTheOtherCommands) {
    write(config_file(), "server = \"x\n");
    write(token_file(), "[1]");
    ASSERT_EQ(nuvracli({"auth", "token"}).status, 1);
    ASSERT_EQ(nuvracli({"config", "reset"}).status, 0);
    RunResult result = nuvracli({"auth", "token"});
    EXPECT_EQ(result.out, "No cached token. Run `nuvracli auth login` first.\n");
    EXPECT_EQ(result.status, 0);
}

// Without a config file, logout runs on the defaults, creates the config directory and leaves it
// empty.
TEST_F(PlatformCliTest, WithoutAConfigFileCommandsRunOnTheDefaultsAndWriteNothing) {
    RunResult result = nuvracli({"auth", "logout"});
    EXPECT_EQ(result.out, "Token cleared.\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(std::filesystem::is_directory(config_directory()));
    EXPECT_TRUE(std::filesystem::is_empty(config_directory()));
}

}  // namespace
}  // namespace nuvracli::e2e
