// The alarm commands against the fake platform: items, history, confirmation and alarm groups.
#include <vector>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// Each parameter is one FamilyCase: a command line run against the fake platform, together with
// the reply the platform gives and the request method, target and body, standard output, standard
// error, exit status and language the run is checked against.
class AlarmCommand : public FamilyCommandTest {};

// One test body serves every case. Everything that differs lies in the FamilyCase, so another
// alarm behaviour is pinned by adding an entry to kAlarmCases rather than writing a new TEST_P.
TEST_P(AlarmCommand, SendsItsRequestAndPrintsItsAnswer) { run_case(GetParam()); }

// The body that every list request carries: a first page of at most 100 items, starting at 0. Its
// keys come in sorted order, maxResultCount before skipCount, so a body written with its keys in
// another order would fail the comparison.
constexpr const char* kPaging = R"({"maxResultCount":100,"skipCount":0})";

// One group whose uid is a JSON number, whose memo is null and whose contact object lists b before
// a. Set beside kGroupsPretty, it shows what the groups output changes: the uid 1 becomes the
// string "1", nested keys are sorted to a then b, and null stays null.
constexpr const char* kGroupsAnswer = R"([{"uid":1,"name":"Night","memo":null,"contacts":[{"b":1,"a":2}]}])";
// JSON indented by two spaces and ending in a newline. GroupsText and GroupsJson both expect this
// same text, so the groups command prints identically with or without --json.
constexpr const char* kGroupsPretty =
    "[\n  {\n    \"uid\": \"1\",\n    \"name\": \"Night\",\n    \"memo\": null,\n"
    "    \"contacts\": [\n      {\n        \"a\": 2,\n        \"b\": 1\n      }\n    ]\n  }\n]\n";

// Ids come as numbers or strings alike: id "2" shows as 2, an empty group shows as dashes, and a
// missing disabled shows as N in the table and as false under --json. totalCount alone must be a
// string: the number 2 fails decoding at column 15, where the 2 stands in {"totalCount":2. The
// history limit goes into the query unchanged, even -100. --contacts "3, x,,4" sends [3,4],
// dropping what does not read as a number, and --ids "a,b" still sends [] and reports the items
// deleted.
const std::vector<FamilyCase> kAlarmCases = {
    // list: one page of the items; totalCount is read but never shown.
    {.name = "ListTable",
     .args = {"alarm", "list", "7"},
     .method = "POST",
     .target = "/api/v4/box/7/alarm",
     .reply = Reply::json(R"({"totalCount":"2","items":[{"id":1,"code":7,"name":"High","alarmMsg":"too hot",)"
                          R"("group":{"uid":9,"name":"Night"},"disabled":true,"delayTime":5,"addrDesc":"D0"},)"
                          R"({"id":"2","group":{}}]})"),
     .body = kPaging,
     .out = "+----+------+------+---------+-------+----------+-------+------+\n"
            "| ID | Code | Name | Message | Group | Disabled | Delay | Addr |\n"
            "+----+------+------+---------+-------+----------+-------+------+\n"
            "| 1  | 7    | High | too hot | Night | Y        | 5     | D0   |\n"
            "+----+------+------+---------+-------+----------+-------+------+\n"
            "| 2  | -    | -    | -       | -     | N        | -     | -    |\n"
            "+----+------+------+---------+-------+----------+-------+------+\n"},
    {.name = "ListJsonPrintsTheItemsAlone",
     .args = {"--json", "alarm", "list", "7"},
     .method = "POST",
     .target = "/api/v4/box/7/alarm",
     .reply = Reply::json(R"({"items":[{"id":"77","group":{}}],"totalCount":null})"),
     .body = kPaging,
     .out = "[\n  {\n    \"id\": \"77\",\n    \"code\": null,\n    \"name\": null,\n    \"alarmMsg\": null,\n"
            "    \"group\": {\n      \"uid\": null,\n      \"name\": null\n    },\n    \"disabled\": false,\n"
            "    \"delayTime\": null,\n    \"addrDesc\": null,\n    \"condition1\": null,\n    \"operand1\": null,\n"
            "    \"condition2\": null,\n    \"operand2\": null,\n    \"condMethod\": null,\n"
            "    \"executeOnEdge\": false,\n    \"floatPrecision\": null,\n    \"deadValue\": null,\n"
            "    \"devAlias\": null,\n    \"regName\": null\n  }\n]\n"},
    {.name = "ListWithoutItemsJson",
     .args = {"alarm", "list", "7", "--json"},
     .method = "POST",
     .target = "/api/v4/box/7/alarm",
     .reply = Reply::json("{}"),
     .body = kPaging,
     .out = "[]\n"},
    {.name = "ListTotalCountAsNumber",
     .args = {"alarm", "list", "7"},
     .method = "POST",
     .target = "/api/v4/box/7/alarm",
     .reply = Reply::json(R"({"totalCount":2,"items":[]})"),
     .body = kPaging,
     .err = "Error: Failed to parse alarm list response\n"
            "  Cause: error decoding response body\n"
            "  Cause: invalid type: integer `2`, expected a string at line 1 column 15\n",
     .status = 1},
    {.name = "ListApiErrorChinese",
     .args = {"alarm", "list", "7"},
     .method = "POST",
     .target = "/api/v4/box/7/alarm",
     .reply = Reply{.status = 500, .headers = {{"X-Nuvra-Code", "1001"}}, .body = "busy"},
     .body = kPaging,
     .err = "错误: 获取告警列表(BoxID: 7) 失败\n  原因: API 错误 (code: 1001): busy\n",
     .status = 1,
     .lang = kChinese},

    // history: the limit goes into the query only when it is given.
    {.name = "HistoryWithoutLimit",
     .args = {"alarm", "history", "5", "--begin", "1", "--end", "2"},
     .method = "GET",
     .target = "/api/v2/box/5/alarm/data?beginTime=1&endTime=2",
     .reply = Reply::json(R"([{"rn":"High","n":"7","m":"hot","v":12.5,"a":1,"t":1700,"i":"9","confirmState":0}])"),
     .out = "+------+------+---------+-------+--------+------+-----------+\n"
            "| Name | Code | Message | Value | Action | Time | Confirmed |\n"
            "+------+------+---------+-------+--------+------+-----------+\n"
            "| High | 7    | hot     | 12.5  | 1      | 1700 | 0         |\n"
            "+------+------+---------+-------+--------+------+-----------+\n"},
    {.name = "HistoryNegativeLimit",
     .args = {"alarm", "history", "5", "--begin", "1", "--end", "2", "--limit=-100"},
     .method = "GET",
     .target = "/api/v2/box/5/alarm/data?beginTime=1&endTime=2&limit=-100",
     .reply = Reply::json("[]"),
     .out = "(empty)\n"},
    {.name = "HistoryJson",
     .args = {"--json", "alarm", "history", "5", "--begin", "1", "--end", "2", "--limit", "3"},
     .method = "GET",
     .target = "/api/v2/box/5/alarm/data?beginTime=1&endTime=2&limit=3",
     .reply = Reply::json(R"([{"v":"x","i":9}])"),
     .out = "[\n  {\n    \"rn\": null,\n    \"n\": null,\n    \"m\": null,\n    \"v\": \"x\",\n    \"a\": null,\n"
            "    \"t\": null,\n    \"i\": \"9\",\n    \"confirmState\": null\n  }\n]\n"},
    {.name = "HistoryObjectInsteadOfArray",
     .args = {"alarm", "history", "5", "--begin", "1", "--end", "2"},
     .method = "GET",
     .target = "/api/v2/box/5/alarm/data?beginTime=1&endTime=2",
     .reply = Reply::json("{}"),
     .err = "Error: Failed to parse alarm history response\n"
            "  Cause: error decoding response body\n"
            "  Cause: invalid type: map, expected a sequence at line 1 column 0\n",
     .status = 1},

    // confirm: any 2xx is success, whatever its body.
    {.name = "ConfirmIgnoresTheBody",
     .args = {"alarm", "confirm", "12"},
     .method = "POST",
     .target = "/api/alarm/12/confirm",
     .reply = Reply::json("not json"),
     .body = "{}",
     .out = "Alarm confirmed.\n"},
    {.name = "ConfirmEmptyAnswerJson",
     .args = {"alarm", "confirm", "12", "--json"},
     .method = "POST",
     .target = "/api/alarm/12/confirm",
     .reply = Reply::empty(),
     .body = "{}",
     .out = "{\"status\":\"ok\",\"message\":\"Alarm confirmed.\"}\n"},

    // groups: the same pretty JSON in both modes.
    {.name = "GroupsText",
     .args = {"alarm", "groups", "7"},
     .method = "POST",
     .target = "/api/v2/alarm/group/get",
     .reply = Reply::json(kGroupsAnswer),
     .body = R"({"boxId":7})",
     .out = kGroupsPretty},
    {.name = "GroupsJson",
     .args = {"--json", "alarm", "groups", "7"},
     .method = "POST",
     .target = "/api/v2/alarm/group/get",
     .reply = Reply::json(kGroupsAnswer),
     .body = R"({"boxId":7})",
     .out = kGroupsPretty},
    {.name = "GroupsEmpty",
     .args = {"alarm", "groups", "7"},
     .method = "POST",
     .target = "/api/v2/alarm/group/get",
     .reply = Reply::json("[]"),
     .body = R"({"boxId":7})",
     .out = "[]\n"},

    // add-group: boxId and name in that order, cuids last and only with --contacts, memo never.
    {.name = "AddGroupWithoutContacts",
     .args = {"alarm", "add-group", "7", "Night"},
     .method = "PUT",
     .target = "/api/v2/alarm/group",
     .reply = Reply::json(R"({"uid":5,"b":[1,2]})"),
     .body = R"({"boxId":7,"name":"Night"})",
     .out = "{\n  \"b\": [\n    1,\n    2\n  ],\n  \"uid\": 5\n}\n"},
    {.name = "AddGroupWithContacts",
     .args = {"alarm", "add-group", "7", "Night", "--contacts", "3, x,,4"},
     .method = "PUT",
     .target = "/api/v2/alarm/group",
     .reply = Reply::json("true"),
     .body = R"({"boxId":7,"name":"Night","cuids":[3,4]})",
     .out = "true\n"},
    {.name = "AddGroupWithEmptyContacts",
     .args = {"--json", "alarm", "add-group", "7", "Night", "--contacts", ""},
     .method = "PUT",
     .target = "/api/v2/alarm/group",
     .reply = Reply::json("null"),
     .body = R"({"boxId":7,"name":"Night","cuids":[]})",
     .out = "null\n"},
    {.name = "AddGroupEmptyAnswer",
     .args = {"alarm", "add-group", "7", "Night", "--contacts", "x"},
     .method = "PUT",
     .target = "/api/v2/alarm/group",
     .reply = Reply::empty(),
     .body = R"({"boxId":7,"name":"Night","cuids":[]})",
     .err = "Error: Failed to parse add alarm group response\n"
            "  Cause: error decoding response body\n"
            "  Cause: EOF while parsing a value at line 1 column 0\n",
     .status = 1},

    // delete-group: its failure names the group, not the box.
    {.name = "DeleteGroup",
     .args = {"alarm", "delete-group", "7", "9"},
     .method = "POST",
     .target = "/api/v2/alarm/group/del",
     .reply = Reply::empty(),
     .body = R"({"boxId":7,"uid":9})",
     .out = "Alarm group deleted.\n"},
    {.name = "DeleteGroupForbidden",
     .args = {"alarm", "delete-group", "7", "9"},
     .method = "POST",
     .target = "/api/v2/alarm/group/del",
     .reply = Reply::json("{}", 403),
     .body = R"({"boxId":7,"uid":9})",
     .err = "Error: Failed to delete alarm group(UID: 9)\n  Cause: Permission denied\n",
     .status = 1},

    // delete: the IDs are the body itself.
    {.name = "DeleteWithoutReadableIds",
     .args = {"alarm", "delete", "7", "--ids", "a,b"},
     .method = "POST",
     .target = "/api/v2/box/7/alarm/del",
     .reply = Reply::empty(),
     .body = "[]",
     .out = "Alarm items deleted.\n"},
    {.name = "DeleteNegativeId",
     .args = {"alarm", "delete", "7", "--ids", "5, -1"},
     .method = "POST",
     .target = "/api/v2/box/7/alarm/del",
     .reply = Reply::json(R"({"ok":true})"),
     .body = "[5,-1]",
     .out = "Alarm items deleted.\n"},
};

// Instantiates one test per entry of kAlarmCases, named by family_case_name; GoogleTest needs
// these names to be unique and made of letters, digits and underscores, as the .name fields are.
INSTANTIATE_TEST_SUITE_P(Cases, AlarmCommand, testing::ValuesIn(kAlarmCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
