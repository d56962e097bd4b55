// The box commands against the fake platform: the request each one sends, what it prints, and
// how each kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// Drives every box subcommand through one table of FamilyCase records. Each record names the argv,
// the method and target the fake platform must receive, the reply it sends back, and the expected
// stdout, or stderr and exit status, plus for some a request body or language. The fixtures
// kGroupedBoxes and kSmallGroups feed the list cases. The expected outputs are literal tables or
// JSON assembled by box_json, so that member order and indentation match byte for byte. BoxCase
// hands each record to run_case from FamilyCommandTest.
constexpr const char* kGrouped = "/api/client/v2/box/grouped?lite=true";

// Box 101 sits in two groups, the second without a name; 102 is offline and 104 has no state.
constexpr const char* kGroupedBoxes = R"([
  {"id": 1, "name": "Plant A", "node": "n1", "boxRegs": [
    {"id": 101, "alias": "Pump", "boxNo": "SN101", "boxType": 2, "connState": 1, "net": 1, "alarmCount": 3,
     "shared": true},
    {"id": 102, "alias": "Valve", "boxNo": "SN102", "connState": 3, "net": 0}
  ]},
  {"id": "2", "node": "n2", "boxRegs": [
    {"id": 101, "alias": "Pump", "boxNo": "SN101", "boxType": 2, "connState": 1, "net": 1, "alarmCount": 3,
     "shared": true},
    {"id": 103, "alias": "泵站", "boxNo": "SN103", "boxType": 7, "connState": 1, "net": 5},
    {"id": 104, "alias": "Spare", "boxNo": "SN104"}
  ]}
])";

// The default list keeps only boxes with connState 1. Box 102 (connState 3) and 104 (no connState)
// drop out, while 101 appears once per group that holds it. Its second row shows Group "-" because
// that group has no name. The fixture pairs boxType 2 with Cedar, 7 with Hazel, net 1 with
// Ethernet and 5 with 4G. A missing alarmCount prints 0 and a missing shared prints N. Cells are
// padded by display width: 泵站 fills four columns, so it gets two trailing spaces where the
// four-letter Pump gets two as well.
constexpr const char* kOnlineTable =
    "+-----+-------+-------+---------+-------+--------+----------+--------+--------+\n"
    "| ID  | Alias | BoxNo | Group   | Type  | State  | Net      | Alarms | Shared |\n"
    "+-----+-------+-------+---------+-------+--------+----------+--------+--------+\n"
    "| 101 | Pump  | SN101 | Plant A | Cedar | Online | Ethernet | 3      | Y      |\n"
    "+-----+-------+-------+---------+-------+--------+----------+--------+--------+\n"
    "| 101 | Pump  | SN101 | -       | Cedar | Online | Ethernet | 3      | Y      |\n"
    "+-----+-------+-------+---------+-------+--------+----------+--------+--------+\n"
    "| 103 | 泵站  | SN103 | -       | Hazel | Online | 4G       | 0      | N      |\n"
    "+-----+-------+-------+---------+-------+--------+----------+--------+--------+\n";

// With --all, 102 appears as Offline with "-" for Type (no boxType) and for Net (net 0), and 104
// shows "-" for State. The State column widens to seven characters to fit "Offline", so every
// border line differs from kOnlineTable.
constexpr const char* kAllTable =
    "+-----+-------+-------+---------+-------+---------+----------+--------+--------+\n"
    "| ID  | Alias | BoxNo | Group   | Type  | State   | Net      | Alarms | Shared |\n"
    "+-----+-------+-------+---------+-------+---------+----------+--------+--------+\n"
    "| 101 | Pump  | SN101 | Plant A | Cedar | Online  | Ethernet | 3      | Y      |\n"
    "+-----+-------+-------+---------+-------+---------+----------+--------+--------+\n"
    "| 102 | Valve | SN102 | Plant A | -     | Offline | -        | 0      | N      |\n"
    "+-----+-------+-------+---------+-------+---------+----------+--------+--------+\n"
    "| 101 | Pump  | SN101 | -       | Cedar | Online  | Ethernet | 3      | Y      |\n"
    "+-----+-------+-------+---------+-------+---------+----------+--------+--------+\n"
    "| 103 | 泵站  | SN103 | -       | Hazel | Online  | 4G       | 0      | N      |\n"
    "+-----+-------+-------+---------+-------+---------+----------+--------+--------+\n"
    "| 104 | Spare | SN104 | -       | -     | -       | -        | 0      | N      |\n"
    "+-----+-------+-------+---------+-------+---------+----------+--------+--------+\n";

// A group holding one online and one offline box, a group holding a box without a state, an empty group.
constexpr const char* kSmallGroups = R"([
  {"id": 5, "name": "North", "boxRegs": [
    {"id": 7, "alias": "Gate", "boxNo": "SN7", "connState": 1},
    {"id": 8, "alias": "Shed", "boxNo": "SN8", "connState": 3}
  ]},
  {"id": 6, "name": "South", "node": "s", "boxRegs": [{"id": 9, "boxNo": "SN9"}]},
  {"name": "Empty"}
])";

// One box in its pretty form, its lines after the first behind `indent`; the members that the
// cases leave out of the answer written as their absent values.
std::string box_json(const std::string& indent, const std::string& id, const std::string& alias,
                     const std::string& box_no, const std::string& conn_state) {
    // Only the closing brace carries `indent`; the opening brace is placed by the caller after its
    // own indentation. For example, box_json("  ", ...) inside an array prints members at four
    // spaces and the brace at two.
    std::string text;
    auto line = [&](const std::string& member) { text += indent + "  " + member + "\n"; };
    text += "{\n";
    // The id is always quoted, so a numeric id such as 7 in the reply prints as "7". Alias and
    // connState are taken as raw JSON so a case can pass null.
    line("\"id\": \"" + id + "\",");
    line("\"alias\": " + alias + ",");
    line("\"boxNo\": \"" + box_no + "\",");
    line("\"boxType\": null,");
    line("\"connState\": " + conn_state + ",");
    // The absent members print in this fixed order with their default values. The order is part of
    // the compared text, so it must follow the command's own member order.
    for (const char* member : {"\"net\": null,", "\"carrier\": null,", "\"boxnet\": null,", "\"alarmCount\": 0,",
                               "\"disabled\": false,", "\"mode\": null,", "\"powerLost\": false,",
                               "\"favorite\": false,", "\"shared\": false,", "\"given\": false,", "\"owned\": false,",
                               "\"isCellular\": false,"}) {
        line(member);
    }
    // The last member carries no trailing comma, so appending a member means moving this line
    // last.
    line("\"has_expired\": false");
    text += indent + "}";
    return text;
}

// A lone box as `box get` prints it: no indent, newline-terminated. The reply's unknown "extra"
// member is dropped.
const std::string kGateJson = box_json("", "7", "\"Gate\"", "SN7", "1") + "\n";
// `--json` without --all flattens the groups and keeps only online boxes. From kSmallGroups only
// Gate (connState 1) survives; Shed (3) and box 9 (no state) are dropped.
const std::string kOnlineBoxesJson = "[\n  " + box_json("  ", "7", "\"Gate\"", "SN7", "1") + "\n]\n";

// `--json --all` keeps the group structure, quoting group id 5 as "5". A missing id or node
// becomes null, the Empty group's missing boxRegs becomes [], and box 9's missing alias and
// connState print as null.
const std::string kAllGroupsJson = "[\n  {\n    \"id\": \"5\",\n    \"name\": \"North\",\n    \"node\": null,\n"
                                   "    \"boxRegs\": [\n      " +
                                   box_json("      ", "7", "\"Gate\"", "SN7", "1") + ",\n      " +
                                   box_json("      ", "8", "\"Shed\"", "SN8", "3") +
                                   "\n    ]\n  },\n  {\n    \"id\": \"6\",\n    \"name\": \"South\",\n"
                                   "    \"node\": \"s\",\n    \"boxRegs\": [\n      " +
                                   box_json("      ", "9", "null", "SN9", "null") +
                                   "\n    ]\n  },\n  {\n    \"id\": null,\n    \"name\": \"Empty\",\n"
                                   "    \"node\": null,\n    \"boxRegs\": []\n  }\n]\n";

// A top-level object where the group list is decoded as an array; the list cases use it to check
// that the decode error is reported.
constexpr const char* kObjectInsteadOfArray = R"({"boxRegs": []})";

// A case with .err expects that text on stderr and the given status, and .lang = kChinese expects
// the Chinese messages. Under --json, ListNotAuthorised expects the failure as a JSON object on
// stderr. `box get` percent-encodes the serial number in the path (blank to %20, slash to %2F,
// UTF-8 bytes to %XX) but quotes it unencoded in errors. Rename, delete and memo succeed whatever
// body comes back, even "not json". A 204 reply to delete still prints the ok object.
const std::vector<FamilyCase> kBoxCases = {
    // list
    {.name = "ListOnlineWithGroupNames",
     .args = {"box", "list"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json(kGroupedBoxes),
     .out = kOnlineTable},
    {.name = "ListAllKeepsOfflineAndStateless",
     .args = {"box", "list", "--all"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json(kGroupedBoxes),
     .out = kAllTable},
    {.name = "ListOnlyOfflineIsEmpty",
     .args = {"box", "list"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json(R"([{"id":1,"boxRegs":[{"id":2,"connState":3}]}])"),
     .out = "(empty)\n"},
    {.name = "ListJsonIsFlatAndOnline",
     .args = {"box", "list", "--json"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json(kSmallGroups),
     .out = kOnlineBoxesJson},
    {.name = "ListJsonAllKeepsGroups",
     .args = {"--json", "box", "list", "-a"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json(kSmallGroups),
     .out = kAllGroupsJson},
    {.name = "ListJsonOfEmptyAnswer",
     .args = {"box", "list", "--json"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json("[]"),
     .out = "[]\n"},
    {.name = "ListObjectInsteadOfArray",
     .args = {"box", "list"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json(kObjectInsteadOfArray),
     .err = "Error: Failed to parse Nuvra group list response\n  Cause: error decoding response body\n"
            "  Cause: invalid type: map, expected a sequence at line 1 column 0\n",
     .status = 1},
    {.name = "ListNotAuthorised",
     .args = {"box", "list", "--json"},
     .method = "GET",
     .target = kGrouped,
     .reply = Reply::json("", 401),
     .err = "{\n  \"cause\": [\n    \"Auth failed, please re-login (nuvracli auth login)\"\n  ],\n"
            "  \"message\": \"Failed to get Nuvra group list\",\n  \"status\": \"error\"\n}\n",
     .status = 1},
    // get: the serial number is encoded in the path and shown as typed
    {.name = "GetPrintsTheBox",
     .args = {"box", "get", "SN7"},
     .method = "GET",
     .target = "/api/client/box/reg/boxno/SN7",
     .reply = Reply::json(R"({"connState":1,"boxNo":"SN7","id":7,"alias":"Gate","extra":[1]})"),
     .out = kGateJson},
    {.name = "GetNumberWithBlankAndSlash",
     .args = {"box", "get", "A B/1"},
     .method = "GET",
     .target = "/api/client/box/reg/boxno/A%20B%2F1",
     .reply = Reply::json("no such box", 404),
     .err = "Error: Failed to get Nuvra(BoxNo: A B/1)\n  Cause: Resource not found: no such box\n",
     .status = 1},
    {.name = "GetNonAsciiNumberInChinese",
     .args = {"box", "get", "站点/一"},
     .method = "GET",
     .target = "/api/client/box/reg/boxno/%E7%AB%99%E7%82%B9%2F%E4%B8%80",
     .reply = Reply{.status = 500, .headers = {{"x-nuvra-code", "1001"}}, .body = "boom"},
     .err = "错误: 获取 Nuvra(序列号: 站点/一) 失败\n  原因: API 错误 (code: 1001): boom\n",
     .status = 1,
     .lang = kChinese},
    {.name = "GetWithoutId",
     .args = {"box", "get", "SN7"},
     .method = "GET",
     .target = "/api/client/box/reg/boxno/SN7",
     .reply = Reply::json(R"({"alias":"x"})"),
     .err = "Error: Failed to parse Nuvra info response\n  Cause: error decoding response body\n"
            "  Cause: missing field `id` at line 1 column 13\n",
     .status = 1},
    // add
    {.name = "AddCopiesTheNumberAsAlias",
     .args = {"box", "add", "S 1", "P"},
     .method = "POST",
     .target = "/api/client/box/reg",
     .reply = Reply::json(R"({"result":true,"boxId":5})"),
     .body = R"({"alias":"S 1","boxNo":"S 1","boxPassword":"P"})",
     .out = "{\n  \"boxId\": 5,\n  \"result\": true\n}\n"},
    {.name = "AddWithAliasAndGroup",
     .args = {"box", "add", "S", "P", "--group", "G", "--alias", "A", "--json"},
     .method = "POST",
     .target = "/api/client/box/reg",
     .reply = Reply::json("[]"),
     .body = R"({"alias":"A","boxNo":"S","boxPassword":"P","groupName":"G"})",
     .out = "[]\n"},
    {.name = "AddEmptyAnswer",
     .args = {"box", "add", "S", "P"},
     .method = "POST",
     .target = "/api/client/box/reg",
     .reply = Reply::empty(),
     .body = R"({"alias":"S","boxNo":"S","boxPassword":"P"})",
     .err = "Error: Failed to parse add Nuvra response\n  Cause: error decoding response body\n"
            "  Cause: EOF while parsing a value at line 1 column 0\n",
     .status = 1},
    // rename, delete, memo: the answer's body is never read
    {.name = "RenameIgnoresTheBody",
     .args = {"box", "rename", "5", "New name"},
     .method = "POST",
     .target = "/api/client/v2/box/5/alias",
     .reply = Reply::json("not json"),
     .body = R"({"alias":"New name"})",
     .out = "Box renamed.\n"},
    {.name = "RenameRejected",
     .args = {"box", "rename", "5", "X"},
     .method = "POST",
     .target = "/api/client/v2/box/5/alias",
     .reply = Reply::json("", 403),
     .body = R"({"alias":"X"})",
     .err = "Error: Failed to rename Nuvra(ID: 5)\n  Cause: Permission denied\n",
     .status = 1},
    {.name = "DeleteNegativeIdInJson",
     .args = {"box", "delete", "--json", "--", "-8"},
     .method = "DELETE",
     .target = "/api/client/v2/box/-8",
     .reply = Reply::empty(204),
     .out = "{\"status\":\"ok\",\"message\":\"Box deleted.\"}\n"},
    {.name = "DeleteUnknownStatus",
     .args = {"box", "delete", "8"},
     .method = "DELETE",
     .target = "/api/client/v2/box/8",
     .reply = Reply::json("gone", 500),
     .err = "Error: Failed to delete Nuvra(ID: 8)\n  Cause: HTTP 500 Internal Server Error : gone\n",
     .status = 1},
    {.name = "MemoInChinese",
     .args = {"box", "memo", "8", "第一行 \"quoted\""},
     .method = "POST",
     .target = "/api/client/box/8/memo",
     .reply = Reply::empty(),
     .body = R"({"content":"第一行 \"quoted\""})",
     .out = "备注已更新。\n",
     .lang = kChinese},
    // info
    {.name = "InfoSameInBothModes",
     .args = {"box", "info", "8", "--json"},
     .method = "GET",
     .target = "/api/v2/box/8/info",
     .reply = Reply::json(R"({"ip":"10.0.0.8","boxId":"8","refreshTime":30})"),
     .out = "{\n  \"boxId\": \"8\",\n  \"ip\": \"10.0.0.8\",\n  \"dns\": null,\n  \"refreshTime\": 30,\n"
            "  \"firmwareVersion\": null,\n  \"subnetMask\": null,\n  \"gateway\": null,\n  \"primaryDns\": null,\n"
            "  \"secondaryDns\": null\n}\n"},
    {.name = "InfoNotFound",
     .args = {"box", "info", "8"},
     .method = "GET",
     .target = "/api/v2/box/8/info",
     .reply = Reply::json("", 404),
     .err = "Error: Failed to get Nuvra info(ID: 8)\n  Cause: Resource not found: \n",
     .status = 1},
};

// Adds nothing to FamilyCommandTest; it only gives this parameterised suite its own fixture name.
class BoxCase : public FamilyCommandTest {};

// Every row of kBoxCases runs through this one body, so adding a box case means adding a record,
// not a test.
TEST_P(BoxCase, SendsItsRequestAndPrintsItsResult) { run_case(GetParam()); }

// family_case_name turns each record into the test's name, so a failure is reported as
// Cases/BoxCase.<its .name>.
INSTANTIATE_TEST_SUITE_P(Cases, BoxCase, testing::ValuesIn(kBoxCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
