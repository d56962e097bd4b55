/*
 * Tests how box group identifiers read and write, including the edges of the signed 64-bit range.
 */
#include "api/group.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;

TEST(BoxGroup, IdentifiersAreOptionalAndWrittenAsStrings) {
    // Numbers and strings both read as identifiers and are written as strings, and a negative
    // string and the i64 minimum are kept. An empty string, a float or a number above the signed
    // range reads as absent, yet a string above that range, non-digits, booleans and arrays fail.
    // A duplicated key fails, and an array longer than the four fields fails as trailing
    // characters.
    expect_outcomes<BoxGroup>({
        {R"({"id": 1, "name": "G", "node": "n", "pid": "0"})", R"({"id": "1","name": "G","node": "n","pid": "0"})"},
        {R"({"id": "-3", "pid": -9223372036854775808})",
         R"({"id": "-3","name": null,"node": null,"pid": "-9223372036854775808"})"},
        // None without a failure: empty, null, a float, above the signed range.
        {R"({"id": "", "pid": 1.5})", R"({"id": null,"name": null,"node": null,"pid": null})"},
        {R"({"id": null, "pid": 18446744073709551615})", R"({"id": null,"name": null,"node": null,"pid": null})"},
        {R"(["7", "G"])", R"({"id": "7","name": "G","node": null,"pid": null})"},
        {"[]", R"({"id": null,"name": null,"node": null,"pid": null})"},
        {R"({"pid": "abc"})", "invalid digit found in string at line 1 column 14"},
        {R"({"pid": true})", "expected number, string, or null at line 1 column 13"},
        {R"({"pid": ["1"]})", "expected number, string, or null at line 1 column 14"},
        {R"({"pid": "9223372036854775808"})", "number too large to fit in target type at line 1 column 30"},
        {R"({"id": 1, "id": 1})", "duplicate field `id` at line 1 column 14"},
        {"[1, null, null, null, null]", "trailing characters at line 1 column 23"},
    });
}

}  // namespace
}  // namespace nuvracli
