/*
 * Checks that Contact and ContactListResponse read as expected through
 * record_testing::expect_outcomes. Each row pairs an input JSON text with the expected printed
 * outcome, which is either the record or the failure message with its position.
 */
#include "api/contact.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;

// A numeric uid comes back as a string, missing members as null, and an array fills the members by
// position. A number for enabled fails, and so does a repeated key.
TEST(Contact, EnabledIsAnOptionalFlag) {
    expect_outcomes<Contact>({
        {R"({"uid": 4, "name": "N", "email": "e@x", "cellphone": "138", "enabled": true, "noticeType": 3,)"
         R"( "memo": "m"})",
         R"({"uid": "4","name": "N","email": "e@x","cellphone": "138","enabled": true,"noticeType": 3,)"
         R"("memo": "m"})"},
        {R"({"enabled": null})",
         R"({"uid": null,"name": null,"email": null,"cellphone": null,"enabled": null,"noticeType": null,)"
         R"("memo": null})"},
        {R"(["4", "N", null, null, false])",
         R"({"uid": "4","name": "N","email": null,"cellphone": null,"enabled": false,"noticeType": null,)"
         R"("memo": null})"},
        {R"({"enabled": 1})", "invalid type: integer `1`, expected a boolean at line 1 column 13"},
        {R"({"uid": 1, "uid": 2})", "duplicate field `uid` at line 1 column 16"},
    });
}

TEST(ContactListResponse, HoldsItsItemsAndATextTotal) {
    // Prints the total, or "none", then each item's uid followed by a semicolon, with "none" for a
    // missing uid; two items thus show as "7;none;".
    auto show = [](const ContactListResponse& page) {
        std::string uids;
        for (const auto& contact : page.items) uids += contact.uid ? std::to_string(*contact.uid) + ";" : "none;";
        return fmt::format("{} {}", page.total_count.value_or("none"), uids);
    };
    expect_outcomes<ContactListResponse>(
        {
            {"{}", "none "},
            {R"({"totalCount": "2", "items": [{"uid": "7"}, {}]})", "2 7;none;"},
            {R"({"totalCount": 2})", "invalid type: integer `2`, expected a string at line 1 column 16"},
            {R"({"items": null})", "invalid type: null, expected a sequence at line 1 column 14"},
            {R"({"items": [{"uid": "7x"}]})", "invalid digit found in string at line 1 column 24"},
        },
        show);
}

}  // namespace
}  // namespace nuvracli
