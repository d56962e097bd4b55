// The contact commands against the fake platform: list, get, add, update and delete.
#include <vector>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// A table of contact command cases, each run as one parameter of a FamilyCommandTest against the
// fake platform. A case lists the arguments; the method, target and body the platform must
// receive; the reply it sends back; and the expected stdout or stderr with the exit status, with
// lang set for a Chinese run. The cases cover list, get, add, update and delete, including failed
// decoding and HTTP error statuses.
class ContactCommand : public FamilyCommandTest {};

// GetParam yields one FamilyCase from kContactCases per test instance.
TEST_P(ContactCommand, SendsItsRequestAndPrintsItsAnswer) { run_case(GetParam()); }

// The body every list case must send: the first page of up to 100 contacts from offset 0 with the
// raw phone format. Its keys are in alphabetical order.
constexpr const char* kFilter =
    R"({"enabled":null,"excludeAlarmIds":[],"maxResultCount":100,"phoneFormat":"raw","skipCount":0})";

// A get of an empty object still prints all seven fields in declared order, with null for each
// missing one. GetJson shows the same order: memo moves from first to last and the unknown extra
// member is dropped.
constexpr const char* kContactOfNulls =
    "{\n  \"uid\": null,\n  \"name\": null,\n  \"email\": null,\n  \"cellphone\": null,\n"
    "  \"enabled\": null,\n  \"noticeType\": null,\n  \"memo\": null\n}\n";

// uid reads from a number or a string (5 and "6"), but totalCount only from a string, so 3 fails
// at column 15, on the digit. Missing table cells print -. add sends members in declaration order,
// while update sends sorted keys with uid as a number. An empty 404 body leaves a trailing space
// after "Resource not found:", and a 401 becomes the re-login hint. The update and delete replies
// are never parsed, so "not json" still succeeds.
const std::vector<FamilyCase> kContactCases = {
    // list: one page of the items; totalCount is read but never shown.
    {.name = "ListTable",
     .args = {"contact", "list"},
     .method = "POST",
     .target = "/api/v2/contacts",
     .reply = Reply::json(R"({"totalCount":"2","items":[{"uid":5,"name":"Ann","email":"a@x","cellphone":"123",)"
                          R"("enabled":true,"noticeType":3},{"uid":"6","name":"李雷","enabled":null}]})"),
     .body = kFilter,
     .out = "+-----+------+-------+-------+---------+------------+\n"
            "| UID | Name | Email | Phone | Enabled | NoticeType |\n"
            "+-----+------+-------+-------+---------+------------+\n"
            "| 5   | Ann  | a@x   | 123   | true    | 3          |\n"
            "+-----+------+-------+-------+---------+------------+\n"
            "| 6   | 李雷 | -     | -     | -       | -          |\n"
            "+-----+------+-------+-------+---------+------------+\n"},
    {.name = "ListEmptyItemsText",
     .args = {"contact", "list"},
     .method = "POST",
     .target = "/api/v2/contacts",
     .reply = Reply::json(R"({"items":[]})"),
     .body = kFilter,
     .out = "(empty)\n"},
    {.name = "ListWithoutItemsJson",
     .args = {"--json", "contact", "list"},
     .method = "POST",
     .target = "/api/v2/contacts",
     .reply = Reply::json(R"({"totalCount":"0"})"),
     .body = kFilter,
     .out = "[]\n"},
    {.name = "ListTotalCountAsNumber",
     .args = {"contact", "list"},
     .method = "POST",
     .target = "/api/v2/contacts",
     .reply = Reply::json(R"({"totalCount":3})"),
     .body = kFilter,
     .err = "Error: Failed to parse contact list response\n"
            "  Cause: error decoding response body\n"
            "  Cause: invalid type: integer `3`, expected a string at line 1 column 15\n",
     .status = 1},

    // get: the contact as pretty JSON in both modes.
    {.name = "GetOfEmptyObject",
     .args = {"contact", "get", "5"},
     .method = "GET",
     .target = "/api/v2/contact/5",
     .reply = Reply::json("{}"),
     .out = kContactOfNulls},
    {.name = "GetJson",
     .args = {"contact", "get", "5", "--json"},
     .method = "GET",
     .target = "/api/v2/contact/5",
     .reply = Reply::json(R"({"memo":"m","uid":"5","enabled":false,"noticeType":1,"extra":[1]})"),
     .out = "{\n  \"uid\": \"5\",\n  \"name\": null,\n  \"email\": null,\n  \"cellphone\": null,\n"
            "  \"enabled\": false,\n  \"noticeType\": 1,\n  \"memo\": \"m\"\n}\n"},
    {.name = "GetOfNull",
     .args = {"contact", "get", "5"},
     .method = "GET",
     .target = "/api/v2/contact/5",
     .reply = Reply::json("null"),
     .err = "Error: Failed to parse contact response\n"
            "  Cause: error decoding response body\n"
            "  Cause: invalid type: null, expected struct Contact at line 1 column 4\n",
     .status = 1},
    {.name = "GetFollowedByMoreJson",
     .args = {"contact", "get", "5"},
     .method = "GET",
     .target = "/api/v2/contact/5",
     .reply = Reply::json("{} {}"),
     .err = "Error: Failed to parse contact response\n"
            "  Cause: error decoding response body\n"
            "  Cause: trailing characters at line 1 column 4\n",
     .status = 1},
    {.name = "GetNotFound",
     .args = {"contact", "get", "5"},
     .method = "GET",
     .target = "/api/v2/contact/5",
     .reply = Reply{.status = 404, .body = "", .content_type = ""},
     .err = "Error: Failed to get contact(UID: 5)\n  Cause: Resource not found: \n",
     .status = 1},

    // add: a record, members in declaration order; enabled always true, memo never sent.
    {.name = "AddWithoutOptions",
     .args = {"contact", "add", "Ann"},
     .method = "PUT",
     .target = "/api/v2/contact",
     .reply = Reply::json(R"({"uid":"8","name":"Ann"})"),
     .body = R"({"name":"Ann","enabled":true,"noticeType":0})",
     .out = "{\n  \"name\": \"Ann\",\n  \"uid\": \"8\"\n}\n"},
    {.name = "AddWithPhoneAndNoticeType",
     .args = {"contact", "add", "Ann", "--phone", "123", "--notice-type", "3"},
     .method = "PUT",
     .target = "/api/v2/contact",
     .reply = Reply::json("1"),
     .body = R"({"name":"Ann","cellphone":"123","enabled":true,"noticeType":3})",
     .out = "1\n"},
    {.name = "AddWithEveryOptionJson",
     .args = {"--json", "contact", "add", "A\"nn", "--email", "a@x", "--phone", "123", "--notice-type=-1"},
     .method = "PUT",
     .target = "/api/v2/contact",
     .reply = Reply::json("[]"),
     .body = R"({"name":"A\"nn","email":"a@x","cellphone":"123","enabled":true,"noticeType":-1})",
     .out = "[]\n"},
    {.name = "AddEmptyAnswer",
     .args = {"contact", "add", "Ann"},
     .method = "PUT",
     .target = "/api/v2/contact",
     .reply = Reply::empty(201),
     .body = R"({"name":"Ann","enabled":true,"noticeType":0})",
     .err = "Error: Failed to parse add contact response\n"
            "  Cause: error decoding response body\n"
            "  Cause: EOF while parsing a value at line 1 column 0\n",
     .status = 1},

    // update: a key/value map of the uid and the given fields only; the answer is never read.
    {.name = "UpdateWithoutOptions",
     .args = {"contact", "update", "5"},
     .method = "POST",
     .target = "/api/v2/contact",
     .reply = Reply::json("not json"),
     .body = R"({"uid":5})",
     .out = "Contact updated.\n"},
    {.name = "UpdatePhoneAndName",
     .args = {"contact", "update", "5", "--phone", "123", "--name", "Ann"},
     .method = "POST",
     .target = "/api/v2/contact",
     .reply = Reply::empty(),
     .body = R"({"cellphone":"123","name":"Ann","uid":5})",
     .out = "Contact updated.\n"},
    {.name = "UpdateEveryFieldJson",
     .args = {"contact", "update", "5", "--email", "", "--name", "Ann", "--phone", "1", "--json"},
     .method = "POST",
     .target = "/api/v2/contact",
     .reply = Reply::empty(),
     .body = R"({"cellphone":"1","email":"","name":"Ann","uid":5})",
     .out = "{\"status\":\"ok\",\"message\":\"Contact updated.\"}\n"},
    {.name = "UpdateFailureNamesNoUid",
     .args = {"contact", "update", "5"},
     .method = "POST",
     .target = "/api/v2/contact",
     .reply = Reply{.status = 500, .body = "down", .content_type = "text/plain"},
     .body = R"({"uid":5})",
     .err = "Error: Failed to update contact\n  Cause: HTTP 500 Internal Server Error : down\n",
     .status = 1},

    // delete: a DELETE without a body; the answer is never read.
    {.name = "Delete",
     .args = {"contact", "delete", "5"},
     .method = "DELETE",
     .target = "/api/v2/contact/5",
     .reply = Reply::json("not json"),
     .out = "Contact deleted.\n"},
    {.name = "DeleteChineseJson",
     .args = {"contact", "delete", "5", "--json"},
     .method = "DELETE",
     .target = "/api/v2/contact/5",
     .reply = Reply::empty(204),
     .out = "{\"status\":\"ok\",\"message\":\"联系人已删除。\"}\n",
     .lang = kChinese},
    {.name = "DeleteUnauthorized",
     .args = {"contact", "delete", "5"},
     .method = "DELETE",
     .target = "/api/v2/contact/5",
     .reply = Reply::json("{}", 401),
     .err = "Error: Failed to delete contact(UID: 5)\n"
            "  Cause: Auth failed, please re-login (nuvracli auth login)\n",
     .status = 1},
};

// family_case_name gives each instance its test name.
INSTANTIATE_TEST_SUITE_P(Cases, ContactCommand, testing::ValuesIn(kContactCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
