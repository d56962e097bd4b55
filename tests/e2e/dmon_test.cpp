// The monitoring-point commands against the fake platform: the argument checks that stop a
// command before anything is sent, the request each one sends, what it prints, and how each
// kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/error_report.h"
#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// Read route for --box-id 1, shared by the get-value cases that name that box; with only --box-no,
// the box leaves the path and goes into a boxNo query on /api/v2/dmon/value/get instead.
constexpr const char* kReadBox1 = "/api/v2/box/1/dmon/value/get";
// Write route for --box-id 3, the same path without the /get suffix; SetValueStaysText gives both
// --box-id and --box-no and still lands here, so the box id wins for writes as it does for reads.
constexpr const char* kWriteBox3 = "/api/v2/box/3/dmon/value";

// The items of all groups make one table; the empty group adds nothing.
constexpr const char* kGroupedItems = R"([
  {"id": 1, "name": "Boiler", "items": [
    {"id": 11, "name": "温度", "grpName": "Boiler", "dataType": 16, "privilege": 4, "unit": "°C"},
    {"id": 12, "name": "Pressure", "dataType": 1, "privilege": 6}
  ]},
  {"id": 2, "name": "Empty", "items": []},
  {"id": 3, "name": "Pump", "items": [
    {"id": 31, "name": "Speed", "grpName": "Pump", "dataType": 30, "privilege": 2, "unit": "rpm"}
  ]}
])";

// Expected table for kGroupedItems: rows follow group order, then item order (11, 12, 31), and
// group 2 adds no row. The Group column comes from each item's own grpName, not from the enclosing
// group, so item 12 shows "-" inside Boiler; a missing unit also shows "-". Widths count display
// columns: 温度 takes four, so it gets four spaces of padding to match the eight of Pressure, while
// °C counts as two.
constexpr const char* kItemsTable =
    "+----+----------+--------+----------+-----------+------+\n"
    "| ID | Name     | Group  | DataType | Privilege | Unit |\n"
    "+----+----------+--------+----------+-----------+------+\n"
    "| 11 | 温度     | Boiler | Float    | ReadOnly  | °C   |\n"
    "+----+----------+--------+----------+-----------+------+\n"
    "| 12 | Pressure | -      | UInt16   | ReadWrite | -    |\n"
    "+----+----------+--------+----------+-----------+------+\n"
    "| 31 | Speed    | Pump   | String   | WriteOnly | rpm  |\n"
    "+----+----------+--------+----------+-----------+------+\n";

// A reply mixing shapes: id 11 as a number, id "12" as text with no name, and id 13 with a null
// value and no status.
constexpr const char* kValues =
    R"([{"id":11,"name":"温度","value":21.5,"status":0},{"id":"12","value":"abc","status":2},)"
    R"({"id":13,"name":"x","value":null}])";

// Expected table for kValues: the text id "12" prints as 12, a string value keeps its JSON quotes
// so "abc" makes the Value column five wide, a number prints bare as 21.5, and a null value,
// absent name or absent status shows "-". 温度 fills the four-column Name column exactly, with no
// padding.
constexpr const char* kValuesTable =
    "+----+------+-------+---------+\n"
    "| ID | Name | Value | Status  |\n"
    "+----+------+-------+---------+\n"
    "| 11 | 温度 | 21.5  | Normal  |\n"
    "+----+------+-------+---------+\n"
    "| 12 | -    | \"abc\" | Timeout |\n"
    "+----+------+-------+---------+\n"
    "| 13 | x    | -     | -       |\n"
    "+----+------+-------+---------+\n";

// The --json form of one value: every field is written in a fixed order whatever the reply held,
// those the reply lacked as null, and the id as text, with two-space indents and a final newline.
constexpr const char* kValueJson =
    "[\n  {\n    \"id\": \"12\",\n    \"name\": null,\n    \"value\": \"abc\",\n    \"status\": 2,\n"
    "    \"timestamp\": null,\n    \"dataType\": null,\n    \"boxNo\": null,\n    \"connState\": null\n  }\n]\n";

// Expected table for a groups reply that mixes an object with a two-element array; the array's
// first element becomes the ID and its second the Name, so both forms give the same kind of row.
constexpr const char* kGroupsTable =
    "+----+--------+\n"
    "| ID | Name   |\n"
    "+----+--------+\n"
    "| 1  | Boiler |\n"
    "+----+--------+\n"
    "| 2  | Pump   |\n"
    "+----+--------+\n";

// Shared expected stderr for checks that fail before any token or request. GetNeitherIdsNorNames
// lacks a box too yet gets this message, which fixes the order: the ids/names check comes first,
// and --groupnames does not count toward it.
const std::string kIdsOrNames = text_report("Either --ids or --names is required");
// The set-value counterpart, needing --id or --name, and also checked before the box.
const std::string kIdOrName = text_report("Either --id or --name is required");
// Used by both get-value and set-value once the ids/names or id/name check has passed; either
// --box-id or --box-no satisfies it.
const std::string kBoxIdOrNo = text_report("Either --box-id or --box-no is required");

// Each row is one run of the built program; rows without a method must stop before any request and
// exit 1. Rules the rows pin down: --box-id wins over --box-no; ids that do not parse are dropped,
// so "x,,7,8" sends [7,8] and "abc" sends []; names are trimmed, including a tab and an
// ideographic space, and a trailing comma adds an empty name; timeOut defaults to 6000; set-value
// sends id and value as text with value_type 0 and flag true; delete keeps duplicates and
// negatives and, like set-value, never reads the reply body.
const std::vector<FamilyCase> kDmonCases = {
    // list
    {.name = "ListJoinsTheItemsOfAllGroups",
     .args = {"dmon", "list", "5"},
     .method = "GET",
     .target = "/api/v2/box/5/dmon/grouped",
     .reply = Reply::json(kGroupedItems),
     .out = kItemsTable},
    {.name = "ListOfEmptyGroups",
     .args = {"dmon", "list", "5"},
     .method = "GET",
     .target = "/api/v2/box/5/dmon/grouped",
     .reply = Reply::json(R"([{"id":1,"name":"A","items":[]},{"id":2}])"),
     .out = "(empty)\n"},
    {.name = "ListJsonKeepsTheGroups",
     .args = {"dmon", "list", "5", "--json"},
     .method = "GET",
     .target = "/api/v2/box/5/dmon/grouped",
     .reply = Reply::json(R"([{"items":[],"name":"A","id":1}])"),
     .out = "[\n  {\n    \"id\": \"1\",\n    \"name\": \"A\",\n    \"items\": []\n  }\n]\n"},
    // get-value: the checks, in their order, before any request
    {.name = "GetNeitherIdsNorNames",
     .args = {"dmon", "get-value"},
     .err = kIdsOrNames,
     .status = 1},
    {.name = "GetGroupNamesAloneAreNotEnough",
     .args = {"dmon", "get-value", "--groupnames", "g", "--box-id", "1"},
     .err = kIdsOrNames,
     .status = 1},
    {.name = "GetWithoutBox",
     .args = {"dmon", "get-value", "--ids", "1"},
     .err = kBoxIdOrNo,
     .status = 1},
    {.name = "GetWithoutBoxInChineseJson",
     .args = {"dmon", "get-value", "--names", "a", "--json"},
     .err = json_report("必须指定 --box-id 或 --box-no"),
     .status = 1,
     .lang = kChinese},
    // get-value: the body and the target
    {.name = "GetByBoxNumberWithNames",
     .args = {"dmon", "get-value", "--box-no", "B", "--names", "a"},
     .method = "POST",
     .target = "/api/v2/dmon/value/get?boxNo=B",
     .reply = Reply::json(kValues),
     .body = R"({"names":["a"],"timeOut":6000})",
     .out = kValuesTable},
    {.name = "GetBoxIdWinsOverBoxNumber",
     .args = {"dmon", "get-value", "--box-id", "5", "--box-no", "B", "--ids", "1,2", "--timeout", "100"},
     .method = "POST",
     .target = "/api/v2/box/5/dmon/value/get",
     .reply = Reply::json("[]"),
     .body = R"({"ids":[1,2],"timeOut":100})",
     .out = "(empty)\n"},
    {.name = "GetSkipsUnreadableIdsAndSendsGroupNames",
     .args = {"dmon", "get-value", "--groupnames", "g", "--box-id", "1", "--ids", "x,,7,8"},
     .method = "POST",
     .target = kReadBox1,
     .reply = Reply::json("[]"),
     .body = R"({"ids":[7,8],"groupnames":["g"],"timeOut":6000})",
     .out = "(empty)\n"},
    {.name = "GetWithNoReadableIdSendsAnEmptyList",
     .args = {"dmon", "get-value", "--ids", "abc", "--box-id", "1"},
     .method = "POST",
     .target = kReadBox1,
     .reply = Reply::json("[]"),
     .body = R"({"ids":[],"timeOut":6000})",
     .out = "(empty)\n"},
    {.name = "GetWithEmptyIdsText",
     .args = {"dmon", "get-value", "--ids", "", "--box-id", "1"},
     .method = "POST",
     .target = kReadBox1,
     .reply = Reply::json("[]"),
     .body = R"({"ids":[],"timeOut":6000})",
     .out = "(empty)\n"},
    {.name = "GetNamesTrimmedWithTrailingEmptyName",
     .args = {"dmon", "get-value", "--box-id", "1", "--names", " a ,\u3000b\t,"},
     .method = "POST",
     .target = kReadBox1,
     .reply = Reply::json("[]"),
     .body = R"({"names":["a","b",""],"timeOut":6000})",
     .out = "(empty)\n"},
    {.name = "GetNegativeBoxId",
     .args = {"dmon", "get-value", "--box-id", "-1", "--ids", "3"},
     .method = "POST",
     .target = "/api/v2/box/-1/dmon/value/get",
     .reply = Reply::json("[]"),
     .body = R"({"ids":[3],"timeOut":6000})",
     .out = "(empty)\n"},
    {.name = "GetBoxNumberEncodedInTheQuery",
     .args = {"dmon", "get-value", "--box-no", "站点 A/1", "--ids", "3", "--json"},
     .method = "POST",
     .target = "/api/v2/dmon/value/get?boxNo=%E7%AB%99%E7%82%B9%20A%2F1",
     .reply = Reply::json(R"([{"id":"12","value":"abc","status":2}])"),
     .body = R"({"ids":[3],"timeOut":6000})",
     .out = kValueJson},
    {.name = "GetObjectInsteadOfArray",
     .args = {"dmon", "get-value", "--box-id", "1", "--ids", "1"},
     .method = "POST",
     .target = kReadBox1,
     .reply = Reply::json(R"({"id":1})"),
     .body = R"({"ids":[1],"timeOut":6000})",
     .err = text_report("Failed to parse dmon values response",
                        {"error decoding response body", "invalid type: map, expected a sequence at line 1 column 0"}),
     .status = 1},
    {.name = "GetRejected",
     .args = {"dmon", "get-value", "--box-id", "1", "--ids", "1"},
     .method = "POST",
     .target = kReadBox1,
     .reply = Reply::json("", 403),
     .body = R"({"ids":[1],"timeOut":6000})",
     .err = text_report("Failed to get dmon values", {"Permission denied"}),
     .status = 1},
    // set-value: the checks, in their order, before any request
    {.name = "SetNeitherIdNorName",
     .args = {"dmon", "set-value", "--value", "1"},
     .err = kIdOrName,
     .status = 1},
    {.name = "SetWithoutBox",
     .args = {"dmon", "set-value", "--id", "1", "--value", "1"},
     .err = kBoxIdOrNo,
     .status = 1},
    {.name = "SetWithoutBoxInChinese",
     .args = {"dmon", "set-value", "--name", "n", "--value", "1"},
     .err = text_report("必须指定 --box-id 或 --box-no", {}, kChinese),
     .status = 1,
     .lang = kChinese},
    // set-value: the body and the target
    {.name = "SetById",
     .args = {"dmon", "set-value", "--box-id", "3", "--id", "17", "--value", "12.5"},
     .method = "POST",
     .target = kWriteBox3,
     .reply = Reply::empty(),
     .body = R"({"id":"17","value_type":0,"value":"12.5","flag":true})",
     .out = "Value written.\n"},
    {.name = "SetByNameAndGroupInJson",
     .args = {"dmon", "set-value", "--box-id", "3", "--name", "n", "--groupname", "g", "--value", "12.5", "--json"},
     .method = "POST",
     .target = kWriteBox3,
     .reply = Reply::empty(),
     .body = R"({"name":"n","groupname":"g","value_type":0,"value":"12.5","flag":true})",
     .out = "{\"status\":\"ok\",\"message\":\"Value written.\"}\n"},
    {.name = "SetValueStaysText",
     .args = {"dmon", "set-value", "--box-id", "3", "--box-no", "B", "--id", "1", "--value", "{\"a\":1}"},
     .method = "POST",
     .target = kWriteBox3,
     .reply = Reply::empty(),
     .body = R"({"id":"1","value_type":0,"value":"{\"a\":1}","flag":true})",
     .out = "Value written.\n"},
    {.name = "SetBoxNumberEncodedInTheQuery",
     .args = {"dmon", "set-value", "--id", "1", "--value", "x", "--box-no", "A B/1"},
     .method = "POST",
     .target = "/api/v2/dmon/value?boxNo=A%20B%2F1",
     .reply = Reply::json("ignored"),
     .body = R"({"id":"1","value_type":0,"value":"x","flag":true})",
     .out = "Value written.\n"},
    {.name = "SetNegativeBoxIdInChinese",
     .args = {"dmon", "set-value", "--box-id", "-1", "--id", "1", "--value", "x"},
     .method = "POST",
     .target = "/api/v2/box/-1/dmon/value",
     .reply = Reply::empty(),
     .body = R"({"id":"1","value_type":0,"value":"x","flag":true})",
     .out = "值已写入。\n",
     .lang = kChinese},
    {.name = "SetFailed",
     .args = {"dmon", "set-value", "--box-id", "3", "--id", "1", "--value", "x"},
     .method = "POST",
     .target = kWriteBox3,
     .reply = Reply{.status = 400, .headers = {{"X-Nuvra-Code", "2002"}}, .body = "read only"},
     .body = R"({"id":"1","value_type":0,"value":"x","flag":true})",
     .err = text_report("Failed to write dmon value", {"API error (code: 2002): read only"}),
     .status = 1},
    // groups
    {.name = "GroupsInObjectAndArrayForm",
     .args = {"dmon", "groups", "9"},
     .method = "GET",
     .target = "/api/v2/box/9/dmon/groups",
     .reply = Reply::json(R"([{"name":"Boiler","id":1},["2","Pump"]])"),
     .out = kGroupsTable},
    {.name = "GroupsNotFound",
     .args = {"dmon", "groups", "9"},
     .method = "GET",
     .target = "/api/v2/box/9/dmon/groups",
     .reply = Reply::json("no box 9", 404),
     .err = text_report("Failed to get dmon groups(BoxID: 9)", {"Resource not found: no box 9"}),
     .status = 1},
    // delete
    {.name = "DeleteWithEmptyIds",
     .args = {"dmon", "delete", "9", "--ids", ""},
     .method = "POST",
     .target = "/api/v2/box/9/dmon/del",
     .reply = Reply::empty(),
     .body = "[]",
     .out = "Monitoring points deleted.\n"},
    {.name = "DeleteSendsTheReadableIds",
     .args = {"dmon", "delete", "9", "--ids", "5, -1,x,5", "--json"},
     .method = "POST",
     .target = "/api/v2/box/9/dmon/del",
     .reply = Reply::json("{"),
     .body = "[5,-1,5]",
     .out = "{\"status\":\"ok\",\"message\":\"Monitoring points deleted.\"}\n"},
    {.name = "DeleteFailedInChinese",
     .args = {"dmon", "delete", "9", "--ids", "1"},
     .method = "POST",
     .target = "/api/v2/box/9/dmon/del",
     .reply = Reply::json("", 401),
     .body = "[1]",
     .err = text_report("删除监控点(BoxID: 9) 失败", {"认证失败，请重新登录 (nuvracli auth login)"},
                        kChinese),
     .status = 1,
     .lang = kChinese},
};

// An empty subclass so these rows form their own suite; all setup and checking comes from
// FamilyCommandTest.
class DmonCase : public FamilyCommandTest {};

// One test per row of kDmonCases; run_case plants the token, answers the row's one route and
// compares stdout, stderr, status and the sent request.
TEST_P(DmonCase, ChecksSendsAndPrints) { run_case(GetParam()); }

// Each instance is named after its row, and googletest rejects generated names that repeat or hold
// characters other than letters, digits and underscores, so a new row needs a fresh name.
INSTANTIATE_TEST_SUITE_P(Cases, DmonCase, testing::ValuesIn(kDmonCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
