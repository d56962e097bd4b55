// The standard streams as the program finds them: closed when it starts (no descriptor of ours may
// take their numbers, so output meant for a closed stream fails instead of landing somewhere
// else), non-blocking pipes read slowly (everything arrives whole), a reader that leaves early
// (the run ends as by SIGPIPE, with nothing said) and files that refuse the bytes.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/platform_cli.h"
#include "json/reader.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

constexpr const char* kGrouped = "/api/client/v2/box/grouped?lite=true";
constexpr const char* kWriteFailure = "failed to write to standard output: Bad file descriptor";

class ClosedStreams : public PlatformCliTest {
protected:
    RunResult run_with(std::vector<std::string> args, const std::string& lang, const OutputPipes& pipes,
                       InheritedBrokenPipe broken_pipe = InheritedBrokenPipe::Default) {
        args.insert(args.begin(), cli_binary());
        return run_process(cli_binary(), args, {{"HOME", home_.path()}, {"LANG", lang}}, pipes, broken_pipe);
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
    program_large_box_list();
    const RunResult blocking = nuvracli({"--json", "box", "list", "--all"});
    ASSERT_EQ(blocking.status, 0) << blocking.err;
    ASSERT_GT(blocking.out.size(), size_t{512} << 10) << "more than the sink and the pipe hold together";

    OutputPipes slow_nonblocking;
    slow_nonblocking.out.nonblocking = true;
    slow_nonblocking.out.pause_per_read = std::chrono::milliseconds(1);
    const RunResult result = run_with({"--json", "box", "list", "--all"}, kEnglish, slow_nonblocking);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out == blocking.out) << result.out.size() << " bytes of " << blocking.out.size();
}

// The report of a failed answer is far larger than a pipe holds: on a non-blocking standard
// error read slowly it still arrives whole, and in JSON it is one JSON value.
TEST_F(ClosedStreams, ANonBlockingStandardErrorGetsTheWholeReport) {
    write_config();
    program_failing_delete();
    OutputPipes slow_nonblocking;
    slow_nonblocking.err.nonblocking = true;
    slow_nonblocking.err.pause_per_read = std::chrono::milliseconds(1);
    for (const char* lang : {kEnglish, kChinese}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"group", "delete", "5"}, {"--json", "group", "delete", "5"}}) {
            SCOPED_TRACE(std::string(lang) + " " + args[0]);
            const RunResult blocking = run_with(args, lang, {});
            ASSERT_GT(blocking.err.size(), size_t{300'000});
            const RunResult result = run_with(args, lang, slow_nonblocking);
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
}

// A reader that has taken what it wanted and gone (`| head -c 100`) is no failure of the command:
// nothing is said, and the run ends by SIGPIPE, which `set -o pipefail` still sees, even when the
// parent handed SIGPIPE down ignored or blocked. The token obtained before the output is kept.
TEST_F(ClosedStreams, AReaderThatLeavesEarlyEndsTheRunByBrokenPipe) {
    program_large_box_list();
    struct Parent {
        const char* what;
        InheritedBrokenPipe broken_pipe;
    };
    OutputPipes early_leaver;
    early_leaver.out.leave_after = 100;
    for (const Parent& parent : {Parent{"default", InheritedBrokenPipe::Default},
                                 Parent{"ignored", InheritedBrokenPipe::Ignored},
                                 Parent{"blocked", InheritedBrokenPipe::Blocked}}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"box", "list", "--all"}, {"--json", "box", "list", "--all"}}) {
            SCOPED_TRACE(std::string("SIGPIPE ") + parent.what + ", " + args[0]);
            write_config();
            std::filesystem::remove(token_file());
            const RunResult result = run_with(args, kEnglish, early_leaver, parent.broken_pipe);
            EXPECT_EQ(result.out.size(), 100u);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.ended_by_signal, SIGPIPE);
            ASSERT_TRUE(platform.tokens().last_access_token().has_value());
            EXPECT_THAT(read(token_file()), testing::HasSubstr(*platform.tokens().last_access_token()));
        }
    }
}

// Any other refusal of standard output is a failed command with its report.
TEST_F(ClosedStreams, AFullDiskOnStandardOutputIsAFailedWrite) {
    write_config();
    platform.on("GET", kGrouped, Reply::json("[]"));
    struct Case {
        std::string lang;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases{
        {kEnglish, {"box", "list"}, "Error: failed to write to standard output: No space left on device\n"},
        {kChinese, {"box", "list"}, "错误: 写入标准输出失败: No space left on device\n"},
        {kEnglish, {"--json", "box", "list"},
         "{\n  \"cause\": null,\n  \"message\": \"failed to write to standard output: No space left on device\",\n"
         "  \"status\": \"error\"\n}\n"},
        {kChinese, {"config", "show", "--json"},
         "{\n  \"cause\": null,\n  \"message\": \"写入标准输出失败: No space left on device\",\n"
         "  \"status\": \"error\"\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang + " " + testing::PrintToString(c.args));
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", cli_binary()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const RunResult result = run_process("/bin/sh", argv, {{"HOME", home_.path()}, {"LANG", c.lang}});
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
    }
}

// When standard error's own reader has gone, the report has nowhere to go: the run ends at once
// with the status it had, whether its report was long, short or a usage text.
TEST_F(ClosedStreams, AStandardErrorWhoseReaderHasGoneKeepsTheRunsStatus) {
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
            const RunResult result = run_with(c.args, kEnglish, gone);
            EXPECT_EQ(result.status, c.status);
        }
    }
}

}  // namespace
}  // namespace nuvracli::e2e
