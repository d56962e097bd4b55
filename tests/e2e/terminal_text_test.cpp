// Texts of the platform that reach a terminal in text mode: the control characters in them (which
// could retitle the terminal, clear it, or write over lines already printed) are shown escaped,
// tables keep their borders in line, and JSON mode keeps the JSON writer's escapes.
#include <vector>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// Retitles the terminal, clears it, goes back to the start of the line to forge one, and ends
// in DEL and a C1 control sequence introducer.
constexpr const char* kHostileBody = "\x1b]0;owned\x07\x1b[2J\r\nforged\x7f\xc2\x9b" "2J";

constexpr const char* kHostileBoxes = R"([{"id": 1, "name": "Plant\u0007A", "boxRegs": [
  {"id": 101, "alias": "\u001b]0;owned\u0007\u001b[2J", "boxNo": "SN)" "\xc2\x9b" R"(1", "connState": 1},
  {"id": 102, "alias": "泵\u001b[1A\r", "boxNo": "SN102", "connState": 1}
]}])";

constexpr const char* kHostileHistoryItems =
    R"([{"uid":3,"name":"\u001b]2;t\u0007","period":60,"channels":[)"
    R"({"uid":31,"name":"\u0085temp","addrDesc":"D0","devAlias":"plc\u001b[8m","dataType":16,"regName":"D"}]}])";

class TerminalText : public FamilyCommandTest {};

TEST_P(TerminalText, ShowsThePlatformsControlCharactersEscaped) { run_case(GetParam()); }

const std::vector<FamilyCase> kTerminalTextCases = {
    {.name = "FailedAnswerText",
     .args = {"box", "info", "8"},
     .method = "GET",
     .target = "/api/v2/box/8/info",
     .reply = Reply::json(kHostileBody, 500),
     .err = "Error: Failed to get Nuvra info(ID: 8)\n"
            "  Cause: HTTP 500 Internal Server Error : \\u{1b}]0;owned\\u{7}\\u{1b}[2J\\u{d}\n"
            "forged\\u{7f}\\u{9b}2J\n",
     .status = 1},
    {.name = "FailedAnswerJsonKeepsTheJsonEscapes",
     .args = {"box", "info", "8", "--json"},
     .method = "GET",
     .target = "/api/v2/box/8/info",
     .reply = Reply::json(kHostileBody, 500),
     .err = "{\n  \"cause\": [\n"
            "    \"HTTP 500 Internal Server Error : \\u001b]0;owned\\u0007\\u001b[2J\\r\\nforged\x7f\xc2\x9b" "2J\"\n"
            "  ],\n  \"message\": \"Failed to get Nuvra info(ID: 8)\",\n  \"status\": \"error\"\n}\n",
     .status = 1},
    {.name = "FailedAnswerWithCodeInChinese",
     .args = {"box", "info", "8"},
     .method = "GET",
     .target = "/api/v2/box/8/info",
     .reply = Reply{.status = 500, .headers = {{"x-nuvra-code", "1001"}}, .body = "\x1b[2J\xe6\xb8\x85"},
     .err = "错误: 获取 Nuvra(ID: 8) 详情失败\n  原因: API 错误 (code: 1001): \\u{1b}[2J清\n",
     .status = 1,
     .lang = kChinese},
    // A legacy encoding whose bytes 0x80 to 0x9F are the C1 controls.
    {.name = "FailedAnswerDecodedToAControl",
     .args = {"box", "info", "8"},
     .method = "GET",
     .target = "/api/v2/box/8/info",
     .reply = Reply{.status = 404, .body = "gone\x1b\x9d caf\xe9", .content_type = "text/plain; charset=iso-8859-2"},
     .err = "Error: Failed to get Nuvra info(ID: 8)\n  Cause: Resource not found: gone\\u{1b}\\u{9d} caf\xc3\xa9\n",
     .status = 1},
    {.name = "BoxTableKeepsItsBordersInLine",
     .args = {"box", "list"},
     .method = "GET",
     .target = "/api/client/v2/box/grouped?lite=true",
     .reply = Reply::json(kHostileBoxes),
     .out = "+-----+------------------------------+-----------+-------------+------+--------+-----+--------+--------+\n"
            "| ID  | Alias                        | BoxNo     | Group       | Type | State  | Net | Alarms | Shared |\n"
            "+-----+------------------------------+-----------+-------------+------+--------+-----+--------+--------+\n"
            "| 101 | \\u{1b}]0;owned\\u{7}\\u{1b}[2J | SN\\u{9b}1 | Plant\\u{7}A | -    | Online | -   | 0      | N      |\n"
            "+-----+------------------------------+-----------+-------------+------+--------+-----+--------+--------+\n"
            "| 102 | 泵\\u{1b}[1A\\u{d}             | SN102     | Plant\\u{7}A | -    | Online | -   | 0      | N      |\n"
            "+-----+------------------------------+-----------+-------------+------+--------+-----+--------+--------+\n"},
    {.name = "HistoryItemHeadingAndChannelTable",
     .args = {"history", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/hdataitems",
     .reply = Reply::json(kHostileHistoryItems),
     .out = "[3] \\u{1b}]2;t\\u{7} (period=60s, channels=1)\n"
            "+-----+------------+------+--------------+----------+---------+\n"
            "| UID | Name       | Addr | Device       | DataType | RegName |\n"
            "+-----+------------+------+--------------+----------+---------+\n"
            "| 31  | \\u{85}temp | D0   | plc\\u{1b}[8m | 16       | D       |\n"
            "+-----+------------+------+--------------+----------+---------+\n"
            "\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TerminalText, testing::ValuesIn(kTerminalTextCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
