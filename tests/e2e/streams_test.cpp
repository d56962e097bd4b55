// Standard streams that are closed when the program starts: no descriptor of ours may take their
// numbers, so output meant for a closed stream fails instead of landing somewhere else.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/platform_cli.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

constexpr const char* kGrouped = "/api/client/v2/box/grouped?lite=true";
constexpr const char* kWriteFailure = "failed to write to standard output: Bad file descriptor";

class ClosedStreams : public PlatformCliTest {
protected:
    // Runs nuvracli through a shell that closes the descriptors named by `redirection` ("1", "2").
    RunResult run_closing(const std::string& redirection, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" " + redirection + ">&-", cli_binary()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_process("/bin/sh", argv, {{"HOME", home_.path()}, {"LANG", kEnglish}});
    }
};

TEST_F(ClosedStreams, ClosedStandardOutputIsAFailedWriteWhateverTheCommand) {
    write_config();
    platform.on("GET", kGrouped, Reply::json("[]"));
    const std::vector<std::vector<std::string>> commands = {
        {"box", "list"}, {"--json", "box", "list"}, {"config", "show"}, {"--help"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(testing::PrintToString(args));
        RunResult result = run_closing("1", args);
        EXPECT_THAT(result.err, testing::HasSubstr(kWriteFailure));
        EXPECT_EQ(result.status, 1);
    }
    EXPECT_EQ(platform.requests_to("/api/client/v2/box/grouped").size(), 2u);
}

TEST_F(ClosedStreams, ClosedStandardErrorStillEndsAFailedCommandWithStatusOne) {
    write_config();
    platform.on("GET", kGrouped, Reply::json("not json"));
    RunResult failed = run_closing("2", {"box", "list"});
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.status, 1);

    platform.on("GET", kGrouped, Reply::json("[]"));
    RunResult succeeded = run_closing("2", {"box", "list"});
    EXPECT_EQ(succeeded.out, "(empty)\n");
    EXPECT_EQ(succeeded.status, 0);
}

// A non-blocking standard output with a slow reader fills up again and again: each time, the
// program waits until it takes bytes, and the whole output arrives.
TEST_F(ClosedStreams, ANonBlockingStandardOutputGetsTheWholeOutput) {
    write_config();
    std::string boxes;
    for (int id = 1; id <= 3000; ++id) boxes += (id > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(id) + "}";
    platform.on("GET", kGrouped, Reply::json(R"([{"name":"g","boxRegs":[)" + boxes + "]}]"));
    const RunResult blocking = nuvracli({"--json", "box", "list", "--all"});
    ASSERT_EQ(blocking.status, 0) << blocking.err;
    ASSERT_GT(blocking.out.size(), size_t{512} << 10) << "more than the sink and the pipe hold together";

    std::vector<std::string> argv = {cli_binary(), "--json", "box", "list", "--all"};
    const OutputPipe slow_nonblocking{.nonblocking = true, .pause_per_read = std::chrono::milliseconds(1)};
    const RunResult result =
        run_process(cli_binary(), argv, {{"HOME", home_.path()}, {"LANG", kEnglish}}, slow_nonblocking);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out == blocking.out) << result.out.size() << " bytes of " << blocking.out.size();
}

}  // namespace
}  // namespace nuvracli::e2e
