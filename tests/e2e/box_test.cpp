// The box commands against the fake platform: the request each one sends, what it prints, and
// how each kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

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
    std::string text;
    auto line = [&](const std::string& member) { text += indent + "  " + member + "\n"; };
    text += "{\n";
    line("\"id\": \"" + id + "\",");
    line("\"alias\": " + alias + ",");
    line("\"boxNo\": \"" + box_no + "\",");
    line("\"boxType\": null,");
    line("\"connState\": " + conn_state + ",");
    for (const char* member : {"\"net\": null,", "\"carrier\": null,", "\"boxnet\": null,", "\"alarmCount\": 0,",
                               "\"disabled\": false,", "\"mode\": null,", "\"powerLost\": false,",
                               "\"favorite\": false,", "\"shared\": false,", "\"given\": false,", "\"owned\": false,",
                               "\"isCellular\": false,"}) {
        line(member);
    }
    line("\"has_expired\": false");
    text += indent + "}";
    return text;
}

const std::string kGateJson = box_json("", "7", "\"Gate\"", "SN7", "1") + "\n";
const std::string kOnlineBoxesJson = "[\n  " + box_json("  ", "7", "\"Gate\"", "SN7", "1") + "\n]\n";

const std::string kAllGroupsJson = "[\n  {\n    \"id\": \"5\",\n    \"name\": \"North\",\n    \"node\": null,\n"
                                   "    \"boxRegs\": [\n      " +
                                   box_json("      ", "7", "\"Gate\"", "SN7", "1") + ",\n      " +
                                   box_json("      ", "8", "\"Shed\"", "SN8", "3") +
                                   "\n    ]\n  },\n  {\n    \"id\": \"6\",\n    \"name\": \"South\",\n"
                                   "    \"node\": \"s\",\n    \"boxRegs\": [\n      " +
                                   box_json("      ", "9", "null", "SN9", "null") +
                                   "\n    ]\n  },\n  {\n    \"id\": null,\n    \"name\": \"Empty\",\n"
                                   "    \"node\": null,\n    \"boxRegs\": []\n  }\n]\n";

constexpr const char* kObjectInsteadOfArray = R"({"boxRegs": []})";

const std::vector<PlatformCase> kBoxCases = {
    // list
    {"ListOnlineWithGroupNames", {"box", "list"}, Exchange{"GET", kGrouped, {}, Reply::json(kGroupedBoxes)},
     kOnlineTable, "", 0},
    {"ListAllKeepsOfflineAndStateless", {"box", "list", "--all"},
     Exchange{"GET", kGrouped, {}, Reply::json(kGroupedBoxes)}, kAllTable, "", 0},
    {"ListOnlyOfflineIsEmpty", {"box", "list"},
     Exchange{"GET", kGrouped, {}, Reply::json(R"([{"id":1,"boxRegs":[{"id":2,"connState":3}]}])")}, "(empty)\n",
     "", 0},
    {"ListJsonIsFlatAndOnline", {"box", "list", "--json"}, Exchange{"GET", kGrouped, {}, Reply::json(kSmallGroups)},
     kOnlineBoxesJson, "", 0},
    {"ListJsonAllKeepsGroups", {"--json", "box", "list", "-a"},
     Exchange{"GET", kGrouped, {}, Reply::json(kSmallGroups)}, kAllGroupsJson, "", 0},
    {"ListJsonOfEmptyAnswer", {"box", "list", "--json"}, Exchange{"GET", kGrouped, {}, Reply::json("[]")}, "[]\n",
     "", 0},
    {"ListObjectInsteadOfArray", {"box", "list"}, Exchange{"GET", kGrouped, {}, Reply::json(kObjectInsteadOfArray)},
     "",
     "Error: Failed to parse Nuvra group list response\n  Cause: error decoding response body\n"
     "  Cause: invalid type: map, expected a sequence at line 1 column 0\n",
     1},
    {"ListNotAuthorised", {"box", "list", "--json"}, Exchange{"GET", kGrouped, {}, Reply::json("", 401)}, "",
     "{\n  \"cause\": [\n    \"Auth failed, please re-login (nuvracli auth login)\"\n  ],\n"
     "  \"message\": \"Failed to get Nuvra group list\",\n  \"status\": \"error\"\n}\n",
     1},
    // get: the serial number is encoded in the path and shown as typed
    {"GetPrintsTheBox", {"box", "get", "SN7"},
     Exchange{"GET", "/api/client/box/reg/boxno/SN7", {}, Reply::json(R"({"connState":1,"boxNo":"SN7","id":7,)"
                                                                      R"("alias":"Gate","extra":[1]})")},
     kGateJson, "", 0},
    {"GetNumberWithBlankAndSlash", {"box", "get", "A B/1"},
     Exchange{"GET", "/api/client/box/reg/boxno/A%20B%2F1", {}, Reply::json("no such box", 404)}, "",
     "Error: Failed to get Nuvra(BoxNo: A B/1)\n  Cause: Resource not found: no such box\n", 1},
    {"GetNonAsciiNumberInChinese", {"box", "get", "站点/一"},
     Exchange{"GET", "/api/client/box/reg/boxno/%E7%AB%99%E7%82%B9%2F%E4%B8%80", {},
              Reply{.status = 500, .headers = {{"x-nuvra-code", "1001"}}, .body = "boom"}},
     "", "错误: 获取 Nuvra(序列号: 站点/一) 失败\n  原因: API 错误 (code: 1001): boom\n", 1, kChinese},
    {"GetWithoutId", {"box", "get", "SN7"},
     Exchange{"GET", "/api/client/box/reg/boxno/SN7", {}, Reply::json(R"({"alias":"x"})")}, "",
     "Error: Failed to parse Nuvra info response\n  Cause: error decoding response body\n"
     "  Cause: missing field `id` at line 1 column 13\n",
     1},
    // add
    {"AddCopiesTheNumberAsAlias", {"box", "add", "S 1", "P"},
     Exchange{"POST", "/api/client/box/reg", R"({"alias":"S 1","boxNo":"S 1","boxPassword":"P"})",
              Reply::json(R"({"result":true,"boxId":5})")},
     "{\n  \"boxId\": 5,\n  \"result\": true\n}\n", "", 0},
    {"AddWithAliasAndGroup", {"box", "add", "S", "P", "--group", "G", "--alias", "A", "--json"},
     Exchange{"POST", "/api/client/box/reg", R"({"alias":"A","boxNo":"S","boxPassword":"P","groupName":"G"})",
              Reply::json("[]")},
     "[]\n", "", 0},
    {"AddEmptyAnswer", {"box", "add", "S", "P"},
     Exchange{"POST", "/api/client/box/reg", R"({"alias":"S","boxNo":"S","boxPassword":"P"})", Reply::empty()}, "",
     "Error: Failed to parse add Nuvra response\n  Cause: error decoding response body\n"
     "  Cause: EOF while parsing a value at line 1 column 0\n",
     1},
    // rename, delete, memo: the answer's body is never read
    {"RenameIgnoresTheBody", {"box", "rename", "5", "New name"},
     Exchange{"POST", "/api/client/v2/box/5/alias", R"({"alias":"New name"})", Reply::json("not json")},
     "Box renamed.\n", "", 0},
    {"RenameRejected", {"box", "rename", "5", "X"},
     Exchange{"POST", "/api/client/v2/box/5/alias", R"({"alias":"X"})", Reply::json("", 403)}, "",
     "Error: Failed to rename Nuvra(ID: 5)\n  Cause: Permission denied\n", 1},
    {"DeleteNegativeIdInJson", {"box", "delete", "--json", "--", "-8"},
     Exchange{"DELETE", "/api/client/v2/box/-8", {}, Reply::empty(204)},
     "{\"status\":\"ok\",\"message\":\"Box deleted.\"}\n", "", 0},
    {"DeleteUnknownStatus", {"box", "delete", "8"},
     Exchange{"DELETE", "/api/client/v2/box/8", {}, Reply::json("gone", 500)}, "",
     "Error: Failed to delete Nuvra(ID: 8)\n  Cause: HTTP 500 Internal Server Error : gone\n", 1},
    {"MemoInChinese", {"box", "memo", "8", "第一行 \"quoted\""},
     Exchange{"POST", "/api/client/box/8/memo", R"({"content":"第一行 \"quoted\""})", Reply::empty()},
     "备注已更新。\n", "", 0, kChinese},
    // info
    {"InfoSameInBothModes", {"box", "info", "8", "--json"},
     Exchange{"GET", "/api/v2/box/8/info", {}, Reply::json(R"({"ip":"10.0.0.8","boxId":"8","refreshTime":30})")},
     "{\n  \"boxId\": \"8\",\n  \"ip\": \"10.0.0.8\",\n  \"dns\": null,\n  \"refreshTime\": 30,\n"
     "  \"firmwareVersion\": null,\n  \"subnetMask\": null,\n  \"gateway\": null,\n  \"primaryDns\": null,\n"
     "  \"secondaryDns\": null\n}\n",
     "", 0},
    {"InfoNotFound", {"box", "info", "8"}, Exchange{"GET", "/api/v2/box/8/info", {}, Reply::json("", 404)}, "",
     "Error: Failed to get Nuvra info(ID: 8)\n  Cause: Resource not found: \n", 1},
};

class BoxCase : public PlatformCaseTest {};

TEST_P(BoxCase, SendsItsRequestAndPrintsItsResult) { expect_case(); }

INSTANTIATE_TEST_SUITE_P(Cases, BoxCase, testing::ValuesIn(kBoxCases), platform_case_name);

}  // namespace
}  // namespace nuvracli::e2e
