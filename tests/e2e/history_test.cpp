// The history commands against the fake platform: query, list and delete.
#include <vector>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// Adds nothing to FamilyCommandTest; its only effect is a suite of its own, so a failing history
// case is reported as Cases/HistoryCommand.SendsItsRequestAndPrintsItsAnswer followed by the name
// family_case_name gives that case.
class HistoryCommand : public FamilyCommandTest {};

// One test body serves every case: the FamilyCase picked by the instantiation below is handed
// whole to run_case, so a new history check is a new entry in kHistoryCases rather than a new
// test.
TEST_P(HistoryCommand, SendsItsRequestAndPrintsItsAnswer) { run_case(GetParam()); }

// The reply of ListTwoItems, built to reach each fallback of the listing: the first item has every
// field and two channels, 31 complete and 32 with a string uid and only a name, whose row shows -
// for Addr, Device, DataType and RegName; the second item is an empty object, printed as [-] -
// (period=-s, channels=0) with no table since it has no channels. The string uid "32" prints as
// 32, just as the numeric 31 does.
constexpr const char* kTwoItems =
    R"([{"uid":3,"name":"n","period":60,"channels":[)"
    R"({"uid":31,"name":"temp","addrDesc":"D0","devAlias":"plc","dataType":16,"regName":"D"},)"
    R"({"uid":"32","name":"湿度"}]},{}])";

// Each entry pairs a command line with the method, target and body its request should carry, the
// fake platform's reply, and the expected output, error text and status, in Chinese where lang is
// kChinese. Worked examples: --ids "x, ,1.5" keeps no id and sends [], while "5,x,6" sends [5,6]
// and an empty --ids sends []. A row may be an object {"t","c"} or an array [t,[values]]; both
// fill the Time and Values columns, and a row without t fails the whole parse, so no table is
// printed.
const std::vector<FamilyCase> kHistoryCases = {
    // query: every option at its default still goes out, all nine keys in declaration order.
    {.name = "QueryWithDefaults",
     .args = {"history", "query", "--ids", "11,12", "--begin", "100", "--end", "200"},
     .method = "POST",
     .target = "/hs/v2/hdata/get",
     .reply = Reply::json(R"({"rows":[{"t":1700,"c":[1,null,"x"]},[1800,[2.5]]]})"),
     .body = R"({"type":0,"ids":[11,12],"g":0,"begin":100,"end":200,"tr":3,"limit":-500,"tz":"Asia/Shanghai","fill":0})",
     .out = "+------+--------------+\n"
            "| Time | Values       |\n"
            "+------+--------------+\n"
            "| 1700 | 1, null, \"x\" |\n"
            "+------+--------------+\n"
            "| 1800 | 2.5          |\n"
            "+------+--------------+\n"},
    {.name = "QueryOptionsAndNoValidId",
     .args = {"history", "query", "--ids", "x, ,1.5", "--begin=-1", "--end", "2", "--granularity", "2",
              "--limit=-100", "--tr", "0", "--tz", "UTC", "--fill", "1"},
     .method = "POST",
     .target = "/hs/v2/hdata/get",
     .reply = Reply::json("{}"),
     .body = R"({"type":0,"ids":[],"g":2,"begin":-1,"end":2,"tr":0,"limit":-100,"tz":"UTC","fill":1})",
     .out = "(empty)\n"},
    {.name = "QueryJsonPrintsTheRowsAlone",
     .args = {"--json", "history", "query", "--ids", "1", "--begin", "1", "--end", "2"},
     .method = "POST",
     .target = "/hs/v2/hdata/get",
     .reply = Reply::json(R"({"rows":[{"c":[],"t":5}],"extra":1})"),
     .body = R"({"type":0,"ids":[1],"g":0,"begin":1,"end":2,"tr":3,"limit":-500,"tz":"Asia/Shanghai","fill":0})",
     .out = "[\n  {\n    \"t\": 5,\n    \"c\": []\n  }\n]\n"},
    {.name = "QueryRowWithoutTime",
     .args = {"history", "query", "--ids", "1", "--begin", "1", "--end", "2"},
     .method = "POST",
     .target = "/hs/v2/hdata/get",
     .reply = Reply::json(R"({"rows":[{"c":[]}]})"),
     .body = R"({"type":0,"ids":[1],"g":0,"begin":1,"end":2,"tr":3,"limit":-500,"tz":"Asia/Shanghai","fill":0})",
     .err = "Error: Failed to parse history data response\n"
            "  Cause: error decoding response body\n"
            "  Cause: missing field `t` at line 1 column 17\n",
     .status = 1},

    // list: a heading per item, its channel table only when it has channels, an empty line after each.
    {.name = "ListTwoItems",
     .args = {"history", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/hdataitems",
     .reply = Reply::json(kTwoItems),
     .out = "[3] n (period=60s, channels=2)\n"
            "+-----+------+------+--------+----------+---------+\n"
            "| UID | Name | Addr | Device | DataType | RegName |\n"
            "+-----+------+------+--------+----------+---------+\n"
            "| 31  | temp | D0   | plc    | 16       | D       |\n"
            "+-----+------+------+--------+----------+---------+\n"
            "| 32  | 湿度 | -    | -      | -        | -       |\n"
            "+-----+------+------+--------+----------+---------+\n"
            "\n"
            "[-] - (period=-s, channels=0)\n"
            "\n"},
    {.name = "ListJsonKeepsEveryField",
     .args = {"history", "list", "7", "--json"},
     .method = "GET",
     .target = "/api/v2/box/7/hdataitems",
     .reply = Reply::json(R"([{"uid":3,"channels":[{"uid":31}]}])"),
     .out = "[\n  {\n    \"uid\": \"3\",\n    \"name\": null,\n    \"period\": null,\n    \"sampleType\": null,\n"
            "    \"channels\": [\n      {\n        \"uid\": \"31\",\n        \"name\": null,\n"
            "        \"addrDesc\": null,\n        \"devAlias\": null,\n        \"dataType\": null,\n"
            "        \"regName\": null,\n        \"sort\": null\n      }\n    ],\n"
            "    \"boxId\": null,\n    \"hasCtrl\": false,\n    \"hasError\": false,\n    \"tstate\": null,\n"
            "    \"sort\": null\n  }\n]\n"},
    {.name = "ListEmptyText",
     .args = {"history", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/hdataitems",
     .reply = Reply::json("[]"),
     .out = "(empty)\n"},
    {.name = "ListEmptyJson",
     .args = {"--json", "history", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/hdataitems",
     .reply = Reply::json(" [] \n"),
     .out = "[]\n"},
    // The whole answer is read before anything is printed: no heading of the first item shows.
    {.name = "ListTrailingCharacters",
     .args = {"history", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/hdataitems",
     .reply = Reply::json(R"([{"uid":3}] x)"),
     .err = "Error: Failed to parse history items response\n"
            "  Cause: error decoding response body\n"
            "  Cause: trailing characters at line 1 column 13\n",
     .status = 1},
    {.name = "ListUnauthorized",
     .args = {"history", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/hdataitems",
     .reply = Reply::json("{}", 401),
     .err = "Error: Failed to get history items(BoxID: 7)\n"
            "  Cause: Auth failed, please re-login (nuvracli auth login)\n",
     .status = 1},

    // delete: the answer is never read.
    {.name = "DeleteSkipsUnreadableIds",
     .args = {"history", "delete", "7", "--ids", "5,x,6"},
     .method = "POST",
     .target = "/api/v2/box/7/hdataitems/del",
     .reply = Reply::json("not json"),
     .body = R"({"ids":[5,6]})",
     .out = "History items deleted.\n"},
    {.name = "DeleteEmptyIdsJson",
     .args = {"history", "delete", "7", "--ids", "", "--json"},
     .method = "POST",
     .target = "/api/v2/box/7/hdataitems/del",
     .reply = Reply::empty(204),
     .body = R"({"ids":[]})",
     .out = "{\"status\":\"ok\",\"message\":\"History items deleted.\"}\n"},
    {.name = "DeleteChinese",
     .args = {"history", "delete", "7", "--ids", "5"},
     .method = "POST",
     .target = "/api/v2/box/7/hdataitems/del",
     .reply = Reply::empty(),
     .body = R"({"ids":[5]})",
     .out = "历史记录项已删除。\n",
     .lang = kChinese},
    {.name = "DeleteNotFoundChinese",
     .args = {"history", "delete", "7", "--ids", "5"},
     .method = "POST",
     .target = "/api/v2/box/7/hdataitems/del",
     .reply = Reply{.status = 404, .body = "gone", .content_type = "text/plain"},
     .body = R"({"ids":[5]})",
     .err = "错误: 删除历史记录项(BoxID: 7) 失败\n  原因: 资源不存在: gone\n",
     .status = 1,
     .lang = kChinese},
};

// Creates one test per kHistoryCases entry under the prefix Cases; the names family_case_name
// returns must be unique and made of letters, digits and underscores, as gtest requires of
// parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryCommand, testing::ValuesIn(kHistoryCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
