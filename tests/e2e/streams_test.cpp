// The standard streams as the program finds them: closed when it starts (no descriptor of ours may
// take their numbers, so output meant for a closed stream fails instead of landing somewhere
// else) or on a full disk, non-blocking pipes read slowly (everything arrives whole), and readers
// that leave early (from standard output, the run ends by SIGPIPE, with nothing said).
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/error_report.h"
#include "e2e/platform_cli.h"
#include "json/reader.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

constexpr const char* kGroupedPath = "/api/client/v2/box/grouped";
constexpr const char* kGrouped = "/api/client/v2/box/grouped?lite=true";

// Runs through a shell that hands the program its standard streams redirected, as `redirection`
// says ("1>&-" closes standard output, ">/dev/full" points it at a full disk).
class ShellRedirectedStreams : public PlatformCliTest {
protected:
    RunResult run_with_shell_redirection(const std::string& redirection, const std::vector<std::string>& args,
                             const std::string& lang = kEnglish) {
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" " + redirection, cli_binary()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_process("/bin/sh", argv, {{"HOME", home_.path()}, {"LANG", lang}});
    }
};

// A standard output that refuses the bytes, closed or on a full disk, is a failed command with
// the write failure report in its language and form, whatever the command; a command that asks
// the platform has asked it first.
TEST_F(ShellRedirectedStreams, AStandardOutputThatRefusesTheBytesFailsTheCommand) {
    write_config();
    platform.on("GET", kGrouped, Reply::json("[]"));
    const std::string closed = std::string("failed to write to standard output: ") + std::strerror(EBADF);
    const std::string full = std::string("failed to write to standard output: ") + std::strerror(ENOSPC);
    const std::string full_in_chinese = std::string("写入标准输出失败: ") + std::strerror(ENOSPC);
    struct Case {
        const char* redirection;
        std::string lang;
        std::vector<std::string> args;
        std::string err;
        size_t requests;  // to the box list, before the write
    };
    const std::vector<Case> cases{
        {"1>&-", kEnglish, {"box", "list"}, text_report(closed), 1},
        {"1>&-", kEnglish, {"--json", "box", "list"}, json_report(closed), 1},
        {"1>&-", kEnglish, {"config", "show"}, text_report(closed), 0},
        {"1>&-", kEnglish, {"--help"}, text_report(closed), 0},
        {">/dev/full", kEnglish, {"box", "list"}, text_report(full), 1},
        {">/dev/full", kChinese, {"box", "list"}, text_report(full_in_chinese, {}, kChinese), 1},
        {">/dev/full", kEnglish, {"--json", "box", "list"}, json_report(full), 1},
        {">/dev/full", kChinese, {"config", "show", "--json"}, json_report(full_in_chinese), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.redirection) + " " + c.lang + " " + testing::PrintToString(c.args));
        const size_t requests_before = platform.requests_to(kGroupedPath).size();
        const RunResult result = run_with_shell_redirection(c.redirection, c.args, c.lang);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(platform.requests_to(kGroupedPath).size() - requests_before, c.requests);
    }
}

TEST_F(ShellRedirectedStreams, ClosedStandardErrorStillEndsAFailedCommandWithStatusOne) {
    write_config();
    platform.on("GET", kGrouped, Reply::json("not json"));
    RunResult failed = run_with_shell_redirection("2>&-", {"box", "list"});
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.status, 1);

    platform.on("GET", kGrouped, Reply::json("[]"));
    RunResult succeeded = run_with_shell_redirection("2>&-", {"box", "list"});
    EXPECT_EQ(succeeded.out, "(empty)\n");
    EXPECT_EQ(succeeded.status, 0);
}

// Runs whose standard streams are pipes this process reads as a test says, against answers
// whose output or report is far more than a pipe holds.
class PipedStreams : public PlatformCliTest {
protected:
    RunResult run_with(std::vector<std::string> args, const OutputPipes& pipes,
                       SigpipeAtStart sigpipe = SigpipeAtStart::Default) {
        args.insert(args.begin(), cli_binary());
        return run_process(cli_binary(), args, {{"HOME", home_.path()}, {"LANG", kEnglish}}, pipes, sigpipe);
    }

    // A box list of more than the sink and a pipe hold together, so that its writes go on after
    // a reader has gone.
    void program_large_box_list() {
        std::string boxes;
        for (int id = 1; id <= 3000; ++id) boxes += (id > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(id) + "}";
        platform.on("GET", kGrouped, Reply::json(R"([{"name":"g","boxRegs":[)" + boxes + "]}]"));
    }

    // `group delete 5` fails with a 500 whose text body is about 300 KB.
    void program_failing_delete() {
        std::string text;
        while (text.size() < 300'000) text += "the platform says no, \"at length\" \\ 中文\n";
        platform.on("DELETE", "/api/client/group/5", Reply{.status = 500, .body = text, .content_type = "text/plain"});
    }
};

// A non-blocking pipe read slowly fills up again and again: each time, the program waits until it
// takes bytes, and the whole output or report arrives.
class NonBlockingPipes : public PipedStreams {
protected:
    static OutputPipe slow_nonblocking() {
        OutputPipe pipe;
        pipe.nonblocking = true;
        pipe.pause_per_read = std::chrono::milliseconds(1);
        return pipe;
    }
};

TEST_F(NonBlockingPipes, StandardOutputGetsTheWholeOutput) {
    write_config();
    program_large_box_list();
    const RunResult blocking = nuvracli({"--json", "box", "list", "--all"});
    ASSERT_EQ(blocking.status, 0) << blocking.err;
    ASSERT_GT(blocking.out.size(), size_t{512} << 10) << "more than the sink and the pipe hold together";

    OutputPipes slow;
    slow.out = slow_nonblocking();
    const RunResult result = run_with({"--json", "box", "list", "--all"}, slow);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out == blocking.out) << result.out.size() << " bytes of " << blocking.out.size();
}

// The report of a failed answer is far larger than a pipe holds: it still arrives whole, and in
// JSON it is one JSON value.
TEST_F(NonBlockingPipes, StandardErrorGetsTheWholeReport) {
    write_config();
    program_failing_delete();
    OutputPipes slow;
    slow.err = slow_nonblocking();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"group", "delete", "5"}, {"--json", "group", "delete", "5"}}) {
        SCOPED_TRACE(args[0]);
        const RunResult blocking = run_with(args, {});
        ASSERT_GT(blocking.err.size(), size_t{300'000});
        const RunResult result = run_with(args, slow);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err == blocking.err) << result.err.size() << " bytes of " << blocking.err.size();
        if (args[0] != "--json") continue;
        auto report = json::parse(result.err);
        ASSERT_TRUE(report.has_value()) << report.error().text();
        ASSERT_TRUE(report->is<json::Object>());
        EXPECT_EQ(report->as<json::Object>().at("status"), json::Value("error"));
    }
}

class DepartedReaders : public PipedStreams {};

// A reader that has taken what it wanted and gone (`| head -c 100`) is no failure of the command:
// nothing is said, and the run ends by SIGPIPE, which `set -o pipefail` still sees, even when the
// parent handed SIGPIPE down ignored or blocked. The token obtained before the output is kept.
// The program ignores SIGPIPE itself from its start, so one handed down with its default
// disposition takes the path of an ignored one: the ignored row stands for both, and is the one
// that only the program's own ending passes, as the kernel never ends a run by an ignored signal.
TEST_F(DepartedReaders, AReaderThatLeavesEarlyEndsTheRunByBrokenPipe) {
    program_large_box_list();
    struct Parent {
        const char* what;
        SigpipeAtStart sigpipe;
    };
    OutputPipes early_leaver;
    early_leaver.out.leave_after = 100;
    for (const Parent& parent :
         {Parent{"ignored", SigpipeAtStart::Ignored}, Parent{"blocked", SigpipeAtStart::Blocked}}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"box", "list", "--all"}, {"--json", "box", "list", "--all"}}) {
            SCOPED_TRACE(std::string("SIGPIPE ") + parent.what + ", " + args[0]);
            write_config();
            std::filesystem::remove(token_file());
            const RunResult result = run_with(args, early_leaver, parent.sigpipe);
            EXPECT_EQ(result.out.size(), 100u);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.ended_by_signal, SIGPIPE);
            ASSERT_TRUE(platform.tokens().last_access_token().has_value());
            EXPECT_THAT(read(token_file()), testing::HasSubstr(*platform.tokens().last_access_token()));
        }
    }
}

// When standard error's own reader has gone, the report has nowhere to go: the run ends at once
// with the status it had, whether its report was long, short or a usage text.
TEST_F(DepartedReaders, AStandardErrorWhoseReaderHasGoneKeepsTheRunsStatus) {
    write_config();
    program_failing_delete();
    platform.on("GET", kGrouped, Reply::json("[]"));
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases{
        {{"group", "delete", "5"}, 1},
        {{"--json", "group", "delete", "5"}, 1},
        {{"box", "list", "--limit", "-1"}, 2},
        {{"box", "list"}, 0},
    };
    for (bool nonblocking : {false, true}) {
        OutputPipes gone;
        gone.err.leave_after = 0;
        gone.err.nonblocking = nonblocking;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.args) + (nonblocking ? ", non-blocking" : ""));
            const RunResult result = run_with(c.args, gone);
            EXPECT_EQ(result.status, c.status);
        }
    }
}

}  // namespace
}  // namespace nuvracli::e2e
