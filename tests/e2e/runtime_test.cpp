// libcurl is the runtime of a run that makes a request, and only of such a run: what the dynamic
// loader maps shows it, and a libcurl that cannot be loaded is reported alone.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_cli.h"

namespace nuvracli::e2e {
namespace {

class RuntimeTest : public PlatformCliTest {
protected:
    // What the loader prints about the libraries it looks for goes to standard error.
    RunResult run_with_loader_report(const std::vector<std::string>& args) {
        return run(args, {{"LANG", kEnglish}, {"LD_DEBUG", "libs"}});
    }
};

TEST_F(RuntimeTest, ACommandThatMakesNoRequestDoesNotLoadLibcurl) {
    write_config();
    const std::vector<std::vector<std::string>> commands{
        {"--version"}, {"--help"}, {"config", "show"}, {"box", "get"}, {"auth", "token"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const RunResult result = run_with_loader_report(args);
        EXPECT_NE(result.err.find("find library="), std::string::npos) << "the loader said nothing";
        EXPECT_EQ(result.err.find("libcurl"), std::string::npos);
    }
}

TEST_F(RuntimeTest, ACommandThatMakesARequestLoadsLibcurl) {
    write_config();
    const RunResult result = run_with_loader_report({"auth", "login"});
    EXPECT_NE(result.out.find("Login successful"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("find library=libcurl.so.4"), std::string::npos);
}

// A file named libcurl.so.4 that is no library, found first on the library path.
TEST_F(RuntimeTest, ALibcurlThatCannotBeLoadedIsTheOnlyThingReported) {
    write_config();
    const std::filesystem::path libraries = std::filesystem::path(home_.path()) / "lib";
    std::filesystem::create_directories(libraries);
    write(libraries / "libcurl.so.4", "not a library\n");
    const std::vector<std::vector<std::string>> commands{
        {"auth", "login"},
        {"box", "list"},
        {"--json", "group", "delete", "5"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const RunResult result = run(args, {{"LANG", kEnglish}, {"LD_LIBRARY_PATH", libraries.string()}});
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("Failed building the Runtime: " + (libraries / "libcurl.so.4").string()))
            << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
        EXPECT_EQ(result.status, 1);
    }
    EXPECT_TRUE(platform.requests().empty());
    EXPECT_EQ(run({"--version"}, {{"LD_LIBRARY_PATH", libraries.string()}}).status, 0);
}

}  // namespace
}  // namespace nuvracli::e2e
