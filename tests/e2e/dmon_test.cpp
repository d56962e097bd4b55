// The monitoring-point commands against the fake platform: the argument checks that stop a
// command before anything is sent, the request each one sends, what it prints, and how each
// kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

constexpr const char* kReadBox1 = "/api/v2/box/1/dmon/value/get";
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

constexpr const char* kValues =
    R"([{"id":11,"name":"温度","value":21.5,"status":0},{"id":"12","value":"abc","status":2},)"
    R"({"id":13,"name":"x","value":null}])";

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

constexpr const char* kValueJson =
    "[\n  {\n    \"id\": \"12\",\n    \"name\": null,\n    \"value\": \"abc\",\n    \"status\": 2,\n"
    "    \"timestamp\": null,\n    \"dataType\": null,\n    \"boxNo\": null,\n    \"connState\": null\n  }\n]\n";

constexpr const char* kGroupsTable =
    "+----+--------+\n"
    "| ID | Name   |\n"
    "+----+--------+\n"
    "| 1  | Boiler |\n"
    "+----+--------+\n"
    "| 2  | Pump   |\n"
    "+----+--------+\n";

constexpr const char* kIdsOrNames = "Error: Either --ids or --names is required\n";
constexpr const char* kIdOrName = "Error: Either --id or --name is required\n";
constexpr const char* kBoxIdOrNo = "Error: Either --box-id or --box-no is required\n";

// Arguments that pass every check, for the cases that vary one thing.
Exchange read_box1(std::string body) { return Exchange{"POST", kReadBox1, std::move(body), Reply::json("[]")}; }
Exchange write_box3(std::string body) { return Exchange{"POST", kWriteBox3, std::move(body), Reply::empty()}; }

const std::vector<PlatformCase> kDmonCases = {
    // list
    {"ListJoinsTheItemsOfAllGroups", {"dmon", "list", "5"},
     Exchange{"GET", "/api/v2/box/5/dmon/grouped", {}, Reply::json(kGroupedItems)}, kItemsTable, "", 0},
    {"ListOfEmptyGroups", {"dmon", "list", "5"},
     Exchange{"GET", "/api/v2/box/5/dmon/grouped", {}, Reply::json(R"([{"id":1,"name":"A","items":[]},{"id":2}])")},
     "(empty)\n", "", 0},
    {"ListJsonKeepsTheGroups", {"dmon", "list", "5", "--json"},
     Exchange{"GET", "/api/v2/box/5/dmon/grouped", {}, Reply::json(R"([{"items":[],"name":"A","id":1}])")},
     "[\n  {\n    \"id\": \"1\",\n    \"name\": \"A\",\n    \"items\": []\n  }\n]\n", "", 0},
    // get-value: the checks, in their order, before any request
    {"GetNeitherIdsNorNames", {"dmon", "get-value"}, {}, "", kIdsOrNames, 1},
    {"GetGroupNamesAloneAreNotEnough", {"dmon", "get-value", "--groupnames", "g", "--box-id", "1"}, {}, "",
     kIdsOrNames, 1},
    {"GetWithoutBox", {"dmon", "get-value", "--ids", "1"}, {}, "", kBoxIdOrNo, 1},
    {"GetWithoutBoxInChineseJson", {"dmon", "get-value", "--names", "a", "--json"}, {}, "",
     "{\n  \"cause\": null,\n  \"message\": \"必须指定 --box-id 或 --box-no\",\n  \"status\": \"error\"\n}\n", 1,
     kChinese},
    // get-value: the body and the target
    {"GetByBoxNumberWithNames", {"dmon", "get-value", "--box-no", "B", "--names", "a"},
     Exchange{"POST", "/api/v2/dmon/value/get?boxNo=B", R"({"names":["a"],"timeOut":6000})", Reply::json(kValues)},
     kValuesTable, "", 0},
    {"GetBoxIdWinsOverBoxNumber", {"dmon", "get-value", "--box-id", "5", "--box-no", "B", "--ids", "1,2",
                                   "--timeout", "100"},
     Exchange{"POST", "/api/v2/box/5/dmon/value/get", R"({"ids":[1,2],"timeOut":100})", Reply::json("[]")},
     "(empty)\n", "", 0},
    {"GetSkipsUnreadableIdsAndSendsGroupNames", {"dmon", "get-value", "--groupnames", "g", "--box-id", "1", "--ids",
                                                 "x,,7,8"},
     read_box1(R"({"ids":[7,8],"groupnames":["g"],"timeOut":6000})"), "(empty)\n", "", 0},
    {"GetWithNoReadableIdSendsAnEmptyList", {"dmon", "get-value", "--ids", "abc", "--box-id", "1"},
     read_box1(R"({"ids":[],"timeOut":6000})"), "(empty)\n", "", 0},
    {"GetWithEmptyIdsText", {"dmon", "get-value", "--ids", "", "--box-id", "1"},
     read_box1(R"({"ids":[],"timeOut":6000})"), "(empty)\n", "", 0},
    {"GetNamesTrimmedWithTrailingEmptyName", {"dmon", "get-value", "--box-id", "1", "--names", " a ,\u3000b\t,"},
     read_box1(R"({"names":["a","b",""],"timeOut":6000})"), "(empty)\n", "", 0},
    {"GetNegativeBoxId", {"dmon", "get-value", "--box-id", "-1", "--ids", "3"},
     Exchange{"POST", "/api/v2/box/-1/dmon/value/get", R"({"ids":[3],"timeOut":6000})", Reply::json("[]")},
     "(empty)\n", "", 0},
    {"GetBoxNumberEncodedInTheQuery", {"dmon", "get-value", "--box-no", "站点 A/1", "--ids", "3", "--json"},
     Exchange{"POST", "/api/v2/dmon/value/get?boxNo=%E7%AB%99%E7%82%B9%20A%2F1", R"({"ids":[3],"timeOut":6000})",
              Reply::json(R"([{"id":"12","value":"abc","status":2}])")},
     kValueJson, "", 0},
    {"GetObjectInsteadOfArray", {"dmon", "get-value", "--box-id", "1", "--ids", "1"},
     Exchange{"POST", kReadBox1, R"({"ids":[1],"timeOut":6000})", Reply::json(R"({"id":1})")}, "",
     "Error: Failed to parse dmon values response\n  Cause: error decoding response body\n"
     "  Cause: invalid type: map, expected a sequence at line 1 column 0\n",
     1},
    {"GetRejected", {"dmon", "get-value", "--box-id", "1", "--ids", "1"},
     Exchange{"POST", kReadBox1, R"({"ids":[1],"timeOut":6000})", Reply::json("", 403)}, "",
     "Error: Failed to get dmon values\n  Cause: Permission denied\n", 1},
    // set-value: the checks, in their order, before any request
    {"SetNeitherIdNorName", {"dmon", "set-value", "--value", "1"}, {}, "", kIdOrName, 1},
    {"SetWithoutBox", {"dmon", "set-value", "--id", "1", "--value", "1"}, {}, "", kBoxIdOrNo, 1},
    {"SetWithoutBoxInChinese", {"dmon", "set-value", "--name", "n", "--value", "1"}, {}, "",
     "错误: 必须指定 --box-id 或 --box-no\n", 1, kChinese},
    // set-value: the body and the target
    {"SetById", {"dmon", "set-value", "--box-id", "3", "--id", "17", "--value", "12.5"},
     write_box3(R"({"id":"17","value_type":0,"value":"12.5","flag":true})"), "Value written.\n", "", 0},
    {"SetByNameAndGroupInJson", {"dmon", "set-value", "--box-id", "3", "--name", "n", "--groupname", "g", "--value",
                                 "12.5", "--json"},
     write_box3(R"({"name":"n","groupname":"g","value_type":0,"value":"12.5","flag":true})"),
     "{\"status\":\"ok\",\"message\":\"Value written.\"}\n", "", 0},
    {"SetValueStaysText", {"dmon", "set-value", "--box-id", "3", "--box-no", "B", "--id", "1", "--value", "{\"a\":1}"},
     write_box3(R"({"id":"1","value_type":0,"value":"{\"a\":1}","flag":true})"), "Value written.\n", "", 0},
    {"SetBoxNumberEncodedInTheQuery", {"dmon", "set-value", "--id", "1", "--value", "x", "--box-no", "A B/1"},
     Exchange{"POST", "/api/v2/dmon/value?boxNo=A%20B%2F1", R"({"id":"1","value_type":0,"value":"x","flag":true})",
              Reply::json("ignored")},
     "Value written.\n", "", 0},
    {"SetNegativeBoxIdInChinese", {"dmon", "set-value", "--box-id", "-1", "--id", "1", "--value", "x"},
     Exchange{"POST", "/api/v2/box/-1/dmon/value", R"({"id":"1","value_type":0,"value":"x","flag":true})",
              Reply::empty()},
     "值已写入。\n", "", 0, kChinese},
    {"SetFailed", {"dmon", "set-value", "--box-id", "3", "--id", "1", "--value", "x"},
     Exchange{"POST", kWriteBox3, R"({"id":"1","value_type":0,"value":"x","flag":true})",
              Reply{.status = 400, .headers = {{"X-Nuvra-Code", "2002"}}, .body = "read only"}},
     "", "Error: Failed to write dmon value\n  Cause: API error (code: 2002): read only\n", 1},
    // groups
    {"GroupsInObjectAndArrayForm", {"dmon", "groups", "9"},
     Exchange{"GET", "/api/v2/box/9/dmon/groups", {}, Reply::json(R"([{"name":"Boiler","id":1},["2","Pump"]])")},
     kGroupsTable, "", 0},
    {"GroupsNotFound", {"dmon", "groups", "9"},
     Exchange{"GET", "/api/v2/box/9/dmon/groups", {}, Reply::json("no box 9", 404)}, "",
     "Error: Failed to get dmon groups(BoxID: 9)\n  Cause: Resource not found: no box 9\n", 1},
    // delete
    {"DeleteWithEmptyIds", {"dmon", "delete", "9", "--ids", ""},
     Exchange{"POST", "/api/v2/box/9/dmon/del", "[]", Reply::empty()}, "Monitoring points deleted.\n", "", 0},
    {"DeleteSendsTheReadableIds", {"dmon", "delete", "9", "--ids", "5, -1,x,5", "--json"},
     Exchange{"POST", "/api/v2/box/9/dmon/del", "[5,-1,5]", Reply::json("{")},
     "{\"status\":\"ok\",\"message\":\"Monitoring points deleted.\"}\n", "", 0},
    {"DeleteFailedInChinese", {"dmon", "delete", "9", "--ids", "1"},
     Exchange{"POST", "/api/v2/box/9/dmon/del", "[1]", Reply::json("", 401)}, "",
     "错误: 删除监控点(BoxID: 9) 失败\n  原因: 认证失败，请重新登录 (nuvracli auth login)\n", 1, kChinese},
};

class DmonCase : public PlatformCaseTest {};

TEST_P(DmonCase, ChecksSendsAndPrints) { expect_case(); }

INSTANTIATE_TEST_SUITE_P(Cases, DmonCase, testing::ValuesIn(kDmonCases), platform_case_name);

}  // namespace
}  // namespace nuvracli::e2e
