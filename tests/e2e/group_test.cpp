// The group commands against the fake platform: the request each one sends, what it prints, and
// how each kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

constexpr const char* kGroups = "/api/client/v2/box/grouped/without/box";
constexpr const char* kAddGroup = "/api/client/group";
constexpr const char* kRenameGroup = "/api/client/v2/box/group/mgt";

constexpr const char* kGroupsTable =
    "+----+---------+------+----------+\n"
    "| ID | Name    | Node | ParentID |\n"
    "+----+---------+------+----------+\n"
    "| 1  | Plant A | n1   | 0        |\n"
    "+----+---------+------+----------+\n"
    "| 12 | 北区    | -    | -3       |\n"
    "+----+---------+------+----------+\n"
    "| 13 | -       | -    | -        |\n"
    "+----+---------+------+----------+\n";

const std::vector<PlatformCase> kGroupCases = {
    // list
    {"ListTable", {"group", "list"},
     Exchange{"GET", kGroups, {},
              Reply::json(R"([{"id":1,"name":"Plant A","node":"n1","pid":0},{"id":"12","name":"北区","pid":-3},)"
                          R"({"id":13}])")},
     kGroupsTable, "", 0},
    {"ListJsonWritesIdsAsTextAndAbsentAsNull", {"group", "list", "--json"},
     Exchange{"GET", kGroups, {}, Reply::json(R"([{"name":"Top","id":4}])")},
     "[\n  {\n    \"id\": \"4\",\n    \"name\": \"Top\",\n    \"node\": null,\n    \"pid\": null\n  }\n]\n", "", 0},
    {"ListEmpty", {"group", "list"}, Exchange{"GET", kGroups, {}, Reply::json(" [ ] ")}, "(empty)\n", "", 0},
    {"ListEmptyJson", {"group", "list", "--json"}, Exchange{"GET", kGroups, {}, Reply::json("[]")}, "[]\n", "", 0},
    {"ListWrongFieldType", {"group", "list"}, Exchange{"GET", kGroups, {}, Reply::json(R"([{"id":1,"name":5}])")},
     "",
     "Error: Failed to parse group list response\n  Cause: error decoding response body\n"
     "  Cause: invalid type: integer `5`, expected a string at line 1 column 17\n",
     1},
    {"ListTrailingText", {"group", "list"}, Exchange{"GET", kGroups, {}, Reply::json("[] x")}, "",
     "Error: Failed to parse group list response\n  Cause: error decoding response body\n"
     "  Cause: trailing characters at line 1 column 4\n",
     1},
    // add: the answer is any JSON value, printed with its keys sorted
    {"AddSendsOnlyTheName", {"group", "add", "Line 1"},
     Exchange{"PUT", kAddGroup, R"({"name":"Line 1"})", Reply::json(R"({"name":"Line 1","id":77})")},
     "{\n  \"id\": 77,\n  \"name\": \"Line 1\"\n}\n", "", 0},
    {"AddUnderAParent", {"group", "add", "X", "--parent", "12", "--json"},
     Exchange{"PUT", kAddGroup, R"({"name":"X","prevId":12})", Reply::json("77")}, "77\n", "", 0},
    {"AddUnderANegativeParent", {"group", "add", "X", "--parent=-12"},
     Exchange{"PUT", kAddGroup, R"({"name":"X","prevId":-12})", Reply::json("null")}, "null\n", "", 0},
    {"AddRejectedShowsTheTypedName", {"group", "add", "Line \"1\""},
     Exchange{"PUT", kAddGroup, R"({"name":"Line \"1\""})", Reply::json("exists", 409)}, "",
     "Error: Failed to add group 'Line \"1\"'\n  Cause: HTTP 409 Conflict : exists\n", 1},
    {"AddEmptyAnswer", {"group", "add", "X"}, Exchange{"PUT", kAddGroup, R"({"name":"X"})", Reply::empty(201)}, "",
     "Error: Failed to parse add group response\n  Cause: error decoding response body\n"
     "  Cause: EOF while parsing a value at line 1 column 0\n",
     1},
    // rename and delete: the answer's body is never read
    {"RenameInChinese", {"group", "rename", "7", "新名字"},
     Exchange{"POST", kRenameGroup, R"({"id":7,"name":"新名字"})", Reply::empty()}, "分组已重命名。\n", "", 0,
     kChinese},
    {"RenameNotAuthorised", {"group", "rename", "7", "N"},
     Exchange{"POST", kRenameGroup, R"({"id":7,"name":"N"})", Reply::json("", 401)}, "",
     "Error: Failed to rename group(ID: 7)\n  Cause: Auth failed, please re-login (nuvracli auth login)\n", 1},
    {"DeleteIgnoresTheBody", {"group", "delete", "7", "--json"},
     Exchange{"DELETE", "/api/client/group/7", {}, Reply::json("{broken")},
     "{\"status\":\"ok\",\"message\":\"Group deleted.\"}\n", "", 0},
    {"DeleteNegativeId", {"group", "delete", "--", "-4"},
     Exchange{"DELETE", "/api/client/group/-4", {}, Reply::empty()}, "Group deleted.\n", "", 0},
    {"DeleteRateLimited", {"group", "delete", "7"},
     Exchange{"DELETE", "/api/client/group/7", {}, Reply::json("slow down", 429)}, "",
     "Error: Failed to delete group(ID: 7)\n  Cause: Rate limited (80/min, 3000/hour, 30000/day)\n", 1},
};

class GroupCase : public PlatformCaseTest {};

TEST_P(GroupCase, SendsItsRequestAndPrintsItsResult) { expect_case(); }

INSTANTIATE_TEST_SUITE_P(Cases, GroupCase, testing::ValuesIn(kGroupCases), platform_case_name);

}  // namespace
}  // namespace nuvracli::e2e
