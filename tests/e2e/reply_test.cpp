// How commands take the platform's reply, from a server that writes exact bytes: a reply cut off
// before its header block ends is a sending failure under the request's context, and a command
// that does not read its answer is done when a 2xx status and its headers have arrived.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_cli.h"
#include "http/test_server.h"

namespace nuvracli::e2e {
namespace {

using http::testing::RawServer;
using http::testing::Reply;

class RawReplyTest : public PlatformCliTest {
protected:
    // Runs nuvracli in English against `server`, with a cached token it takes as valid, so that
    // the command's own request is the only one.
    RunResult run_against(const RawServer& server, const std::vector<std::string>& args) {
        write(config_file(), "server = \"" + server.url("") + "\"\nclient_id = \"\"\nclient_secret = \"\"\n");
        write(token_file(), R"({"access_token":"raw-token","expires_at":4102444800,"grant_type":"password"})");
        return nuvracli(args);
    }
};

TEST_F(RawReplyTest, AReplyCutOffInItsHeaderBlockFailsTheRequest) {
    struct Command {
        std::vector<std::string> args;
        std::string context;
        std::string path;
    };
    const std::vector<Command> commands{
        {{"box", "list"}, "Failed to get Nuvra group list", "/api/client/v2/box/grouped?lite=true"},
        {{"group", "delete", "5"}, "Failed to delete group(ID: 5)", "/api/client/group/5"},
    };
    const std::vector<std::string> cut_points{
        "",
        "HTTP/1.1 200 OK",
        "HTTP/1.1 200 OK\r\n",
        "HTTP/1.1 200 OK\r\nContent-Le",
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n",
    };
    for (const auto& command : commands) {
        for (const auto& bytes : cut_points) {
            SCOPED_TRACE(command.args[0] + " " + command.args[1] + " after " + testing::PrintToString(bytes));
            RawServer server([&](const std::string&) { return Reply{.bytes = bytes, .close = true}; });
            const RunResult result = run_against(server, command.args);
            EXPECT_EQ(result.out, "");
            const std::string expected = "Error: " + command.context + "\n  Cause: error sending request for url (" +
                                         server.url(command.path) + ")\n  Cause: ";
            EXPECT_TRUE(result.err.starts_with(expected)) << result.err;
            EXPECT_EQ(result.status, 1);
        }
    }
}

// The body is announced but never comes whole: the connection stays open until the client goes.
TEST_F(RawReplyTest, ACommandThatDoesNotReadItsAnswerIsDoneAtTheHeaders) {
    struct Case {
        std::vector<std::string> args;
        std::string request_line;
        std::string out;
    };
    const std::vector<Case> cases{
        {{"group", "delete", "5"}, "DELETE /api/client/group/5 ", "Group deleted.\n"},
        {{"box", "rename", "5", "New"}, "POST /api/client/v2/box/5/alias ", "Box renamed.\n"},
        {{"box", "memo", "8", "m", "--json"}, "POST /api/client/box/8/memo ",
         "{\"status\":\"ok\",\"message\":\"Memo updated.\"}\n"},
        {{"dmon", "set-value", "--box-id", "3", "--id", "17", "--value", "1"}, "POST /api/v2/box/3/dmon/value ",
         "Value written.\n"},
        {{"alarm", "confirm", "12"}, "POST /api/alarm/12/confirm ", "Alarm confirmed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request_line);
        RawServer server([](const std::string&) {
            return Reply{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"partial\":"};
        });
        const auto started = std::chrono::steady_clock::now();
        const RunResult result = run_against(server, c.args);
        // The client's limit is 30 s: far above this bound, which noise cannot reach.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_TRUE(server.requests()[0].starts_with(c.request_line)) << server.requests()[0];
    }
}

}  // namespace
}  // namespace nuvracli::e2e
