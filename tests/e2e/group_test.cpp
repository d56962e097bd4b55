// The group commands against the fake platform: the request each one sends, what it prints, and
// how each kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// List route; its reply is a flat JSON array of groups, parsed strictly, so a wrong field type or
// any text after the array fails the command with exit status 1.
constexpr const char* kGroups = "/api/client/v2/box/grouped/without/box";
// Add route, reached with PUT; delete appends the group id to this same path and uses DELETE
// instead.
constexpr const char* kAddGroup = "/api/client/group";
// Rename route, a POST that carries both the id and the new name in its body rather than in the
// path.
constexpr const char* kRenameGroup = "/api/client/v2/box/group/mgt";

// Expected table for the ListTable reply: the id is taken as a number or as text ("12"), a
// negative pid prints unchanged, and an absent name, node or pid shows "-". 北区 counts as four
// display columns, so it gets three spaces of padding to match the seven of Plant A.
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

// Unlike the dmon rows, the expected errors here are written out in full rather than built with
// text_report. Rules the rows pin down: list --json writes ids as text and absent fields as null
// in a fixed key order; an empty list prints "(empty)" as a table but [] with --json, and blank
// space around the array is accepted; --parent becomes prevId, with a negative value given as
// --parent=-12; a negative id for delete follows "--" so it is not read as an option; a 429
// reports fixed limits rather than the reply body.
const std::vector<FamilyCase> kGroupCases = {
    // list
    {.name = "ListTable",
     .args = {"group", "list"},
     .method = "GET",
     .target = kGroups,
     .reply = Reply::json(R"([{"id":1,"name":"Plant A","node":"n1","pid":0},{"id":"12","name":"北区","pid":-3},)"
                          R"({"id":13}])"),
     .out = kGroupsTable},
    {.name = "ListJsonWritesIdsAsTextAndAbsentAsNull",
     .args = {"group", "list", "--json"},
     .method = "GET",
     .target = kGroups,
     .reply = Reply::json(R"([{"name":"Top","id":4}])"),
     .out = "[\n  {\n    \"id\": \"4\",\n    \"name\": \"Top\",\n    \"node\": null,\n    \"pid\": null\n  }\n]\n"},
    {.name = "ListEmpty",
     .args = {"group", "list"},
     .method = "GET",
     .target = kGroups,
     .reply = Reply::json(" [ ] "),
     .out = "(empty)\n"},
    {.name = "ListEmptyJson",
     .args = {"group", "list", "--json"},
     .method = "GET",
     .target = kGroups,
     .reply = Reply::json("[]"),
     .out = "[]\n"},
    {.name = "ListWrongFieldType",
     .args = {"group", "list"},
     .method = "GET",
     .target = kGroups,
     .reply = Reply::json(R"([{"id":1,"name":5}])"),
     .err = "Error: Failed to parse group list response\n  Cause: error decoding response body\n"
            "  Cause: invalid type: integer `5`, expected a string at line 1 column 17\n",
     .status = 1},
    {.name = "ListTrailingText",
     .args = {"group", "list"},
     .method = "GET",
     .target = kGroups,
     .reply = Reply::json("[] x"),
     .err = "Error: Failed to parse group list response\n  Cause: error decoding response body\n"
            "  Cause: trailing characters at line 1 column 4\n",
     .status = 1},
    // add: the answer is any JSON value, printed with its keys sorted
    {.name = "AddSendsOnlyTheName",
     .args = {"group", "add", "Line 1"},
     .method = "PUT",
     .target = kAddGroup,
     .reply = Reply::json(R"({"name":"Line 1","id":77})"),
     .body = R"({"name":"Line 1"})",
     .out = "{\n  \"id\": 77,\n  \"name\": \"Line 1\"\n}\n"},
    {.name = "AddUnderAParent",
     .args = {"group", "add", "X", "--parent", "12", "--json"},
     .method = "PUT",
     .target = kAddGroup,
     .reply = Reply::json("77"),
     .body = R"({"name":"X","prevId":12})",
     .out = "77\n"},
    {.name = "AddUnderANegativeParent",
     .args = {"group", "add", "X", "--parent=-12"},
     .method = "PUT",
     .target = kAddGroup,
     .reply = Reply::json("null"),
     .body = R"({"name":"X","prevId":-12})",
     .out = "null\n"},
    {.name = "AddRejectedShowsTheTypedName",
     .args = {"group", "add", "Line \"1\""},
     .method = "PUT",
     .target = kAddGroup,
     .reply = Reply::json("exists", 409),
     .body = R"({"name":"Line \"1\""})",
     .err = "Error: Failed to add group 'Line \"1\"'\n  Cause: HTTP 409 Conflict : exists\n",
     .status = 1},
    {.name = "AddEmptyAnswer",
     .args = {"group", "add", "X"},
     .method = "PUT",
     .target = kAddGroup,
     .reply = Reply::empty(201),
     .body = R"({"name":"X"})",
     .err = "Error: Failed to parse add group response\n  Cause: error decoding response body\n"
            "  Cause: EOF while parsing a value at line 1 column 0\n",
     .status = 1},
    // rename and delete: the answer's body is never read
    {.name = "RenameInChinese",
     .args = {"group", "rename", "7", "新名字"},
     .method = "POST",
     .target = kRenameGroup,
     .reply = Reply::empty(),
     .body = R"({"id":7,"name":"新名字"})",
     .out = "分组已重命名。\n",
     .lang = kChinese},
    {.name = "RenameNotAuthorised",
     .args = {"group", "rename", "7", "N"},
     .method = "POST",
     .target = kRenameGroup,
     .reply = Reply::json("", 401),
     .body = R"({"id":7,"name":"N"})",
     .err = "Error: Failed to rename group(ID: 7)\n  Cause: Auth failed, please re-login (nuvracli auth login)\n",
     .status = 1},
    {.name = "DeleteIgnoresTheBody",
     .args = {"group", "delete", "7", "--json"},
     .method = "DELETE",
     .target = "/api/client/group/7",
     .reply = Reply::json("{broken"),
     .out = "{\"status\":\"ok\",\"message\":\"Group deleted.\"}\n"},
    {.name = "DeleteNegativeId",
     .args = {"group", "delete", "--", "-4"},
     .method = "DELETE",
     .target = "/api/client/group/-4",
     .reply = Reply::empty(),
     .out = "Group deleted.\n"},
    {.name = "DeleteRateLimited",
     .args = {"group", "delete", "7"},
     .method = "DELETE",
     .target = "/api/client/group/7",
     .reply = Reply::json("slow down", 429),
     .err = "Error: Failed to delete group(ID: 7)\n  Cause: Rate limited (80/min, 3000/hour, 30000/day)\n",
     .status = 1},
};

// Its own suite over the shared FamilyCommandTest setup, adding nothing.
class GroupCase : public FamilyCommandTest {};

// One test per row of kGroupCases; run_case checks the one request sent, both output streams and
// the exit status.
TEST_P(GroupCase, SendsItsRequestAndPrintsItsResult) { run_case(GetParam()); }

// Test names come from each row's name, so every name in kGroupCases must be distinct.
INSTANTIATE_TEST_SUITE_P(Cases, GroupCase, testing::ValuesIn(kGroupCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
