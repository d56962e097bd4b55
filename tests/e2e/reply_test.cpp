// How commands take the platform's reply, from a server that writes exact bytes: a reply cut off
// before its header block ends is a sending failure under the request's context, a reply that
// cannot be framed fails likewise, a status comes from a status line only, and a command that
// does not read its answer is done when a 2xx status and its headers have arrived.
#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "e2e/raw_server_cli.h"
#include "http/curl_reference.h"

namespace nuvracli::e2e {
namespace {

using http::testing::RawServer;
using http::testing::Reply;

using RawReplyTest = RawServerCliTest;

// Every cut point stops before the blank line that closes the header block, from no bytes at all
// to one complete header line, and the server closes after it; each must be a sending failure
// under the command's own context, both for a command that reads its answer and for one that does
// not.
TEST_F(RawReplyTest, AReplyCutOffInItsHeaderBlockFailsTheRequest) {
    struct Command {
        std::vector<std::string> args;
        std::string context;
        std::string path;
    };
    // The context is each command's own failure message, and the path is the one URL it requests,
    // which appears in the sending failure's cause.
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
            // Each run gets a fresh server, so the URL in the expected text is the one this run
            // used.
            RawServer server([&](const std::string&) { return Reply{.bytes = bytes, .close = true}; });
            const RunResult result = run_against(server, command.args);
            EXPECT_EQ(result.out, "");
            // Only the prefix up to the innermost cause is compared: that cause is the transport's
            // own wording, which is not pinned here.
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
    // Each request line ends with a blank, so a prefix match pins the whole target: a longer path
    // or an added query would not start with it.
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
        // No close: the reply promises 100 bytes, sends 11 and keeps the connection open, so a
        // command that waited for the body would hang.
        RawServer server([](const std::string&) {
            return Reply{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"partial\":"};
        });
        // Timed from before the run: a command that waited for the remaining 89 bytes would exceed
        // the bound.
        const auto started = std::chrono::steady_clock::now();
        const RunResult result = run_against(server, c.args);
        // The client's limit is 30 s: far above this bound, which noise cannot reach.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        // Exactly one request: a command that retried or fetched anything else would show here.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_TRUE(server.requests()[0].starts_with(c.request_line)) << server.requests()[0];
    }
}

// Replies that lie about themselves. "{url}" in an expected text stands for the request's URL,
// "{curl}" for libcurl's own text for the same reply.
TEST_F(RawReplyTest, AReplyIsBelievedOnlyAsFarAsItFrames) {
    struct Case {
        std::string what;
        std::string reply;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // box list reads and parses its body, while group delete stops at the headers; the two
    // together show that framing is checked even when the body is not read.
    const std::vector<std::string> list = {"box", "list", "--all"};
    const std::vector<std::string> unread = {"group", "delete", "5"};
    const std::string list_failed = "Error: Failed to get Nuvra group list\n  Cause: ";
    // unframed ends with the opening of the innermost cause, to which each case appends the
    // framing error's text.
    const std::string unframed = list_failed + "error sending request for url ({url})\n  Cause: ";
    const std::string delete_unframed = "Error: Failed to delete group(ID: 5)\n  Cause: error sending request for url ({url})\n  Cause: ";
    // with_length gives a 200 whose body is always the two bytes "[]", so any length other than 2
    // misframes it.
    auto with_length = [](const std::string& length_lines) {
        return "HTTP/1.1 200 OK\r\n" + length_lines + "\r\n[]";
    };
    // Each err assumes libcurl passes the headers on to the program's own checks; when it does
    // not, status, out and err are replaced below. The last case takes 9223372036854775807 as a
    // valid length, so the request is sent and the failure comes while reading the two-byte body,
    // with libcurl's text as the cause.
    const std::vector<Case> cases{
        {"a header line that looks like a status line is no status",
         "HTTP/1.1 403 Forbidden\r\nHTTP/1.1 204: x\r\nContent-Length: 0\r\n\r\n", unread, 1, "",
         "Error: Failed to delete group(ID: 5)\n  Cause: Permission denied\n"},
        {"nor one without a blank", "HTTP/1.1 500 Oops\r\nHTTP/1.1 200 OK:x\r\nContent-Length: 2\r\n\r\n[]", list, 1,
         "", list_failed + "HTTP 500 Internal Server Error : []\n"},
        {"the block after an informational one begins with a status line",
         "HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]", list, 0,
         "(empty)\n", ""},
        {"two blanks before the code", "HTTP/1.1  403 Forbidden\r\nContent-Length: 0\r\n\r\n", unread, 1, "",
         delete_unframed + "invalid status line: \"HTTP/1.1  403 Forbidden\"\n"},
        {"a code run into its reason", "HTTP/1.1 200OK\r\nContent-Length: 2\r\n\r\n[]", list, 1, "",
         unframed + "invalid status line: \"HTTP/1.1 200OK\"\n"},
        {"a code without a reason phrase", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\n[]", list, 0, "(empty)\n", ""},
        {"a length beyond 64 bits", with_length("Content-Length: 18446744073709551616\r\n"), list, 1, "",
         unframed + "invalid Content-Length header: \"18446744073709551616\"\n"},
        {"the largest 64-bit length", with_length("Content-Length: 18446744073709551615\r\n"), list, 1, "",
         unframed + "invalid Content-Length header: \"18446744073709551615\"\n"},
        {"one past the largest length", with_length("Content-Length: 9223372036854775808\r\n"), list, 1, "",
         unframed + "invalid Content-Length header: \"9223372036854775808\"\n"},
        {"twenty nines", with_length("Content-Length: 99999999999999999999\r\n"), list, 1, "",
         unframed + "invalid Content-Length header: \"99999999999999999999\"\n"},
        {"two lengths that differ", with_length("Content-Length: 999\r\nContent-Length: 2\r\n"), list, 1, "",
         unframed + "conflicting Content-Length headers: 999 and 2\n"},
        {"a list whose members differ", with_length("Content-Length: 2, 999\r\n"), list, 1, "",
         unframed + "conflicting Content-Length headers: 2 and 999\n"},
        {"two numbers", with_length("Content-Length: 2 7\r\n"), list, 1, "",
         unframed + "invalid Content-Length header: \"2 7\"\n"},
        {"a sign", with_length("Content-Length: +2\r\n"), list, 1, "",
         unframed + "invalid Content-Length header: \"+2\"\n"},
        {"a number and more", with_length("Content-Length: 2x\r\n"), list, 1, "",
         unframed + "invalid Content-Length header: \"2x\"\n"},
        {"an unread answer is framed too", "HTTP/1.1 200 OK\r\nContent-Length: 0, 5\r\n\r\n", unread, 1, "",
         delete_unframed + "conflicting Content-Length headers: 0 and 5\n"},
        {"a list of equal values is one value", with_length("Content-Length: 2, 2\r\n"), list, 0, "(empty)\n", ""},
        {"two equal headers are one value", with_length("Content-Length: 2\r\ncontent-length: 02\r\n"), list, 0,
         "(empty)\n", ""},
        {"chunked framing ignores a length",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 999\r\n\r\n2\r\n[]\r\n0\r\n\r\n", list, 0,
         "(empty)\n", ""},
        {"a body shorter than the largest length", with_length("Content-Length: 9223372036854775807\r\n"), list, 1,
         "", "Error: Failed to parse Nuvra group list response\n  Cause: error reading a body from connection\n  Cause: {curl}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawServer server([&](const std::string&) { return Reply{.bytes = c.reply, .close = true}; });
        // The URL in expected texts depends on the command: group delete's path for the unread
        // answer, the grouped list's path otherwise.
        const std::string path = c.args == unread ? "/api/client/group/5" : "/api/client/v2/box/grouped?lite=true";
        // libcurl refuses some replies itself before the program's own check (libcurl 8 a signed
        // length): then the request cannot be sent either, and the cause is libcurl's.
        const auto reference = http::testing::reference_get(server.url(path));
        Case expected = c;
        // When libcurl itself could not finish the headers, the case becomes a sending failure
        // with status 1, no output and libcurl's text as the last cause, whatever the row
        // expected.
        if (!reference.headers_complete) {
            expected = {c.what, c.reply, c.args, 1, "", (c.args == unread ? delete_unframed : unframed) + "{curl}\n"};
        }
        const RunResult result = run_against(server, c.args);
        EXPECT_EQ(result.out, expected.out);
        // fmt::runtime because the format is a runtime string; only {url} and {curl} are supplied,
        // so an expected text may hold no other braces.
        EXPECT_EQ(result.err, fmt::format(fmt::runtime(expected.err), fmt::arg("url", server.url(path)),
                                          fmt::arg("curl", reference.error)));
        EXPECT_EQ(result.status, expected.status);
    }
}

}  // namespace
}  // namespace nuvracli::e2e
