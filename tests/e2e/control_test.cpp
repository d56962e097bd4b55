// The control commands against the fake platform: list, get, add, delete and write.
#include <vector>

#include "e2e/error_report.h"
#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// A table of control command cases, each run as one parameter of a FamilyCommandTest against the
// fake platform. A case gives the arguments, the request the platform must see, the reply it
// sends, and the expected output or error with the exit status. text_report and json_report build
// the expected stderr for failures. Cases without a method or target fail before any request is
// sent.
class ControlCommand : public FamilyCommandTest {};

// GetParam yields one FamilyCase from kControlCases per test instance.
TEST_P(ControlCommand, SendsItsRequestAndPrintsItsAnswer) { run_case(GetParam()); }

// uid prints as the string "42" although the reply sends the number 42. Keys follow the declared
// order uid, name, type, controlOptions, not the order of the reply.
constexpr const char* kGroup42Pretty =
    "{\n  \"uid\": \"42\",\n  \"name\": null,\n  \"type\": 1,\n  \"controlOptions\": null\n}\n";

// add parses its argument first, so invalid JSON fails with no request at all. delete drops IDs
// that do not read as numbers: 5,x,7 sends [5,7], and x alone sends an empty list. write sends
// uid, name, value in that order whatever the argument order. Its value goes out as JSON when it
// parses (12.5, true, an object with sorted keys) and as a string otherwise (on). type must be an
// integer, so "1" fails at column 11, on the string's closing quote.
const std::vector<FamilyCase> kControlCases = {
    {.name = "ListTable",
     .args = {"control", "list"},
     .method = "GET",
     .target = "/api/v2/control/groups",
     .reply = Reply::json(R"([{"uid":1,"name":"Pumps","type":0,"controlOptions":[{"x":1}]},{"uid":"2"}])"),
     .out = "+-----+-------+------+\n"
            "| UID | Name  | Type |\n"
            "+-----+-------+------+\n"
            "| 1   | Pumps | 0    |\n"
            "+-----+-------+------+\n"
            "| 2   | -     | -    |\n"
            "+-----+-------+------+\n"},
    {.name = "ListEmptyText",
     .args = {"control", "list"},
     .method = "GET",
     .target = "/api/v2/control/groups",
     .reply = Reply::json("[]"),
     .out = "(empty)\n"},
    {.name = "ListJson",
     .args = {"control", "list", "--json"},
     .method = "GET",
     .target = "/api/v2/control/groups",
     .reply = Reply::json(R"([{"controlOptions":[{"b":2,"a":1}]}])"),
     .out = "[\n  {\n    \"uid\": null,\n    \"name\": null,\n    \"type\": null,\n    \"controlOptions\": [\n"
            "      {\n        \"a\": 1,\n        \"b\": 2\n      }\n    ]\n  }\n]\n"},
    {.name = "ListObjectInsteadOfArray",
     .args = {"control", "list"},
     .method = "GET",
     .target = "/api/v2/control/groups",
     .reply = Reply::json("{}"),
     .err = text_report("Failed to parse control group list response",
                        {"error decoding response body", "invalid type: map, expected a sequence at line 1 column 0"}),
     .status = 1},

    // get: the group as pretty JSON in both modes.
    {.name = "Get",
     .args = {"control", "get", "42"},
     .method = "GET",
     .target = "/api/v2/control/group/42",
     .reply = Reply::json(R"({"type":1,"controlOptions":null,"uid":42})"),
     .out = kGroup42Pretty},
    {.name = "GetJson",
     .args = {"--json", "control", "get", "42"},
     .method = "GET",
     .target = "/api/v2/control/group/42",
     .reply = Reply::json(R"({"type":1,"controlOptions":null,"uid":42})"),
     .out = kGroup42Pretty},
    {.name = "GetNotFound",
     .args = {"control", "get", "42"},
     .method = "GET",
     .target = "/api/v2/control/group/42",
     .reply = Reply{.status = 404, .body = "no such group", .content_type = "text/plain"},
     .err = text_report("Failed to get control group(ID: 42)", {"Resource not found: no such group"}),
     .status = 1},
    {.name = "GetTypeAsString",
     .args = {"control", "get", "42"},
     .method = "GET",
     .target = "/api/v2/control/group/42",
     .reply = Reply::json(R"({"type":"1"})"),
     .err = text_report("Failed to parse control group response",
                        {"error decoding response body",
                         "invalid type: string \"1\", expected i32 at line 1 column 11"}),
     .status = 1},

    // add: the definition is read before anything is sent and goes out compact with sorted keys.
    {.name = "AddSortsTheKeys",
     .args = {"control", "add", R"({"b": 1, "a": {"d": [1, 2], "c": null}})"},
     .method = "PUT",
     .target = "/api/v2/control/group",
     .reply = Reply::json(R"({"uid":7,"name":"g"})"),
     .body = R"({"a":{"c":null,"d":[1,2]},"b":1})",
     .out = "{\n  \"name\": \"g\",\n  \"uid\": 7\n}\n"},
    {.name = "AddTextThatIsNotJson",
     .args = {"control", "add", R"({"a":)"},
     .err = text_report("EOF while parsing a value at line 1 column 5"),
     .status = 1},
    {.name = "AddWordThatIsNotJsonJson",
     .args = {"--json", "control", "add", "pump"},
     .err = json_report("expected value at line 1 column 1"),
     .status = 1},
    {.name = "AddEmptyAnswer",
     .args = {"control", "add", "[]"},
     .method = "PUT",
     .target = "/api/v2/control/group",
     .reply = Reply::empty(),
     .body = "[]",
     .err = text_report("Failed to parse add control group response",
                        {"error decoding response body", "EOF while parsing a value at line 1 column 0"}),
     .status = 1},

    // delete: {"uids":[...]} of the readable IDs; the answer is never read.
    {.name = "DeleteSkipsUnreadableIds",
     .args = {"control", "delete", "--ids", "5,x,7"},
     .method = "POST",
     .target = "/api/v2/control/group/del",
     .reply = Reply::json("not json"),
     .body = R"({"uids":[5,7]})",
     .out = "Control groups deleted.\n"},
    {.name = "DeleteWithoutReadableIdsChinese",
     .args = {"control", "delete", "--ids", "x", "--json"},
     .method = "POST",
     .target = "/api/v2/control/group/del",
     .reply = Reply::empty(),
     .body = R"({"uids":[]})",
     .out = "{\"status\":\"ok\",\"message\":\"控制组已删除。\"}\n",
     .lang = kChinese},

    // write: uid, name and value in that order, the value as JSON when it reads as JSON.
    {.name = "WriteNumberToUid",
     .args = {"control", "write", "--uid", "3", "--value", "12.5"},
     .method = "POST",
     .target = "/api/v2/control/group/write/value",
     .reply = Reply::json("not json"),
     .body = R"({"uid":3,"value":12.5})",
     .out = "Value written.\n"},
    {.name = "WriteIntegerAlone",
     .args = {"control", "write", "--value", "1"},
     .method = "POST",
     .target = "/api/v2/control/group/write/value",
     .reply = Reply::empty(),
     .body = R"({"value":1})",
     .out = "Value written.\n"},
    {.name = "WriteBooleanKeepsMemberOrder",
     .args = {"control", "write", "--value", "true", "--name", "p", "--uid", "3"},
     .method = "POST",
     .target = "/api/v2/control/group/write/value",
     .reply = Reply::empty(),
     .body = R"({"uid":3,"name":"p","value":true})",
     .out = "Value written.\n"},
    {.name = "WriteTextThatIsNotJson",
     .args = {"control", "write", "--name", "pump", "--value", "on"},
     .method = "POST",
     .target = "/api/v2/control/group/write/value",
     .reply = Reply::empty(),
     .body = R"({"name":"pump","value":"on"})",
     .out = "Value written.\n"},
    {.name = "WriteTextWithQuotes",
     .args = {"control", "write", "--value", R"(say "hi")", "--json"},
     .method = "POST",
     .target = "/api/v2/control/group/write/value",
     .reply = Reply::empty(),
     .body = R"({"value":"say \"hi\""})",
     .out = "{\"status\":\"ok\",\"message\":\"Value written.\"}\n"},
    {.name = "WriteObjectSortsItsKeys",
     .args = {"control", "write", "--uid=-3", "--value", R"({"b": 1, "a": [2]})"},
     .method = "POST",
     .target = "/api/v2/control/group/write/value",
     .reply = Reply::empty(),
     .body = R"({"uid":-3,"value":{"a":[2],"b":1}})",
     .out = "Value written.\n"},
    {.name = "WriteRateLimitedChinese",
     .args = {"control", "write", "--value", "1"},
     .method = "POST",
     .target = "/api/v2/control/group/write/value",
     .reply = Reply::json("{}", 429),
     .body = R"({"value":1})",
     .err = text_report("写入控制组值失败", {"请求频率超限 (限制: 80次/分, 3000次/时, 30000次/天)"},
                        kChinese),
     .status = 1,
     .lang = kChinese},
};

// family_case_name gives each instance its test name.
INSTANTIATE_TEST_SUITE_P(Cases, ControlCommand, testing::ValuesIn(kControlCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
