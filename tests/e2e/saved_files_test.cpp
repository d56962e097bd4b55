// config.toml and token.json as the binary finds them: entries that are no regular file, and what
// runs killed while saving left beside them.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_cli.h"

namespace nuvracli::e2e {
namespace {

// Full path of the timeout utility, which nuvracli() runs in place of the binary so that a run
// that hangs is killed.
constexpr const char* kTimeLimiter = "/usr/bin/timeout";

class SavedFiles : public CliTest {
protected:
    // The configuration directory must exist before make_fifo() or HomeFiles::write_file() place
    // entries in it, since no run has created it yet.
    void SetUp() override { std::filesystem::create_directories(config_directory()); }

    // Killed after a few seconds: a run that waits on a FIFO fails the test instead of holding it.
    RunResult nuvracli(const std::vector<std::string>& args, const std::string& lang = kEnglish) {
        // SIGKILL after 5 seconds cannot be caught by the binary, so a run blocked opening a FIFO
        // still ends, with a status that fails the status checks.
        std::vector<std::string> argv{"timeout", "--signal=KILL", "5", cli_binary()};
        argv.insert(argv.end(), args.begin(), args.end());
        // Only HOME and LANG are set, so the binary looks for .nuvracli under this test's home and
        // reports in the language of `lang`.
        return run_process(kTimeLimiter, argv, {{"HOME", home_.path()}, {"LANG", lang}});
    }

    std::filesystem::path config_directory() const { return std::filesystem::path(home_.path()) / ".nuvracli"; }

    // Sorted so that comparisons with expected vectors do not depend on directory order; dot-named
    // leftovers are listed too.
    std::vector<std::string> names_in_config_directory() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(config_directory())) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // An ASSERT failure here returns only from this helper, and the calling test goes on.
    void make_fifo(const std::string& name) const {
        ASSERT_EQ(::mkfifo((config_directory() / name).c_str(), 0600), 0) << name;
    }
};

struct FifoCase {
    const char* file;
    std::vector<std::string> args;
    const char* lang;
    const char* report;  // after "{path of the file}"
};

// Opening a FIFO that has no writer would block; the expected report shows each reader refuses the
// entry at once instead.
TEST_F(SavedFiles, AFifoInPlaceOfEitherFileFailsEveryReaderAtOnce) {
    const std::vector<FifoCase> cases{
        {"config.toml", {"config", "show"}, kEnglish, " is not a regular file\n"},
        {"config.toml", {"auth", "token"}, kEnglish, " is not a regular file\n"},
        {"config.toml", {"box", "list"}, kEnglish, " is not a regular file\n"},
        {"config.toml", {"config", "show"}, kChinese, " 不是普通文件\n"},
        {"token.json", {"auth", "token"}, kEnglish, " is not a regular file\n"},
        {"token.json", {"box", "list"}, kEnglish, " is not a regular file\n"},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.args[0] + " " + c.args[1] + " in " + c.lang);
        make_fifo(c.file);
        RunResult result = nuvracli(c.args, c.lang);
        // Any language other than kEnglish takes the Chinese prefix, so the kChinese case expects
        // "错误: " followed by the path and " 不是普通文件\n".
        const std::string prefix = std::string_view(c.lang) == kEnglish ? "Error: " : "错误: ";
        EXPECT_EQ(result.err, prefix + (config_directory() / c.file).string() + c.report);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 1);
        // Removed so the next case's mkfifo() does not fail on an existing name, and each case
        // sees only its own FIFO.
        std::filesystem::remove(config_directory() / c.file);
    }
}

TEST_F(SavedFiles, ResetRepairsFifosInPlaceOfBothFiles) {
    make_fifo("config.toml");
    make_fifo("token.json");
    RunResult reset = nuvracli({"config", "reset"});
    EXPECT_EQ(reset.out, "Configuration reset to defaults.\n") << reset.err;
    EXPECT_EQ(reset.status, 0);
    // Reset replaces the config.toml FIFO with a regular file and removes token.json without
    // recreating it, which is why `auth token` then finds no cached token.
    EXPECT_EQ(names_in_config_directory(), std::vector<std::string>{"config.toml"});
    EXPECT_TRUE(std::filesystem::is_regular_file(config_directory() / "config.toml"));

    RunResult token = nuvracli({"auth", "token"});
    EXPECT_EQ(token.out, "No cached token. Run `nuvracli auth login` first.\n") << token.err;
    EXPECT_EQ(token.status, 0);
}

struct LeftoverCase {
    std::vector<std::string> args;
    const char* out;
    std::vector<std::string> left;  // the configuration directory afterwards
};

// A run killed while it saved left whole or partial copies, secrets included, under temporary names.
TEST_F(SavedFiles, LogoutAndResetRemoveWhatKilledSavesLeftBehind) {
    const std::string token =
        "{\n  \"access_token\": \"live-access\",\n  \"refresh_token\": \"live-refresh\",\n  \"expires_at\": "
        "4102444800,\n  \"grant_type\": \"password\"\n}";
    const std::vector<LeftoverCase> cases{
        {{"auth", "logout"}, "Token cleared.\n", {}},
        {{"config", "reset"}, "Configuration reset to defaults.\n", {"config.toml"}},
    };
    for (const LeftoverCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // All three files are written again on each pass because the previous case's command
        // removed them.
        HomeFiles::write_file(config_directory() / "token.json", token);
        HomeFiles::write_file(config_directory() / ".token.json.abc123", token);
        // The name is the saved file's name behind a dot plus a suffix, and its content is cut off
        // mid-line, as a partial copy would be.
        HomeFiles::write_file(config_directory() / ".config.toml.x", "server = \"https://old.example\"\npass");
        RunResult result = nuvracli(c.args);
        EXPECT_EQ(result.out, c.out) << result.err;
        EXPECT_EQ(result.status, 0);
        // Logout leaves the directory empty; reset leaves config.toml alone, so both leftovers and
        // token.json are gone.
        EXPECT_EQ(names_in_config_directory(), c.left);
    }
}

}  // namespace
}  // namespace nuvracli::e2e
