/*
 * Tests monitoring-point records against fixed inputs: full round trips, the array form, required
 * fields, code checks and numeric limits. Each case gives an input and then the exact written JSON
 * or the failure text, column included.
 */
#include "api/dmon.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;
using record_testing::read_text;

// The written form of an item with only id 1 and name "n": every optional field comes out as null,
// and the id comes out as the string "1".
constexpr std::string_view kBareItem =
    R"({"id": "1","name": "n","grpId": null,"grpName": null,"devAlias": null,"station": null,"dataType": null,)"
    R"("privilege": null,"unit": null,"memo": null,"intDigits": null,"fracDigits": null,"trafficSaving": null,)"
    R"("deadValue": null,"encoding": null,"charCount": null,"regId": null,"regName": null,"addr": null,)"
    R"("subAddr": null,"tagName": null,"sort": null})";

// The short array [1, "n"] is enough, because only id and name are required and a missing tail
// reads as absent.
TEST(DmonItem, EveryFieldRoundTrips) {
    // deadValue is an f32. 16777217 is 2^24 + 1, which a float cannot hold, so it reads as
    // 16777216 and is written as 16777216.0. An empty grpId string reads as absent, like an
    // explicit null.
    expect_outcomes<DmonItem>({
        {R"({"id": 5, "name": "T", "grpId": "12", "grpName": "g", "devAlias": "d", "station": 1, "dataType": 16,)"
         R"( "privilege": 6, "unit": "C", "memo": "m", "intDigits": 3, "fracDigits": 2, "trafficSaving": true,)"
         R"( "deadValue": 0.1, "encoding": 3, "charCount": 8, "regId": 40001, "regName": "r", "addr": 100,)"
         R"( "subAddr": 2, "tagName": "t", "sort": -1})",
         R"({"id": "5","name": "T","grpId": "12","grpName": "g","devAlias": "d","station": 1,"dataType": 16,)"
         R"("privilege": 6,"unit": "C","memo": "m","intDigits": 3,"fracDigits": 2,"trafficSaving": true,)"
         R"("deadValue": 0.1,"encoding": 3,"charCount": 8,"regId": 40001,"regName": "r","addr": 100,)"
         R"("subAddr": 2,"tagName": "t","sort": -1})"},
        {R"({"id": 1, "name": "n"})", kBareItem},
        {R"([1, "n"])", kBareItem},
        {R"({"id": 1, "name": "n", "trafficSaving": null, "grpId": "", "dataType": null})", kBareItem},
        {R"({"id": 1, "name": "n", "dataType": 30, "deadValue": 16777217})",
         R"({"id": "1","name": "n","grpId": null,"grpName": null,"devAlias": null,"station": null,"dataType": 30,)"
         R"("privilege": null,"unit": null,"memo": null,"intDigits": null,"fracDigits": null,"trafficSaving": null,)"
         R"("deadValue": 16777216.0,"encoding": null,"charCount": null,"regId": null,"regName": null,"addr": null,)"
         R"("subAddr": null,"tagName": null,"sort": null})"},
    });
}

// Required fields fail with a missing-field message at the closing brace. A null name fails its
// string type, and codes outside their sets fail with the full list of allowed values.
TEST(DmonItem, FailuresOfRequiredFieldsAndStrictCodes) {
    // Quoted numbers are not converted for i32, f32 or code fields, unlike identifier fields. A
    // one-element array fails with the length text from the record table.
    expect_outcomes<DmonItem>({
        {"{}", "missing field `id` at line 1 column 2"},
        {R"({"name": "n"})", "missing field `id` at line 1 column 13"},
        {R"({"id": 1})", "missing field `name` at line 1 column 9"},
        {R"({"id": 1, "name": null})", "invalid type: null, expected a string at line 1 column 22"},
        {"[1]", "invalid length 1, expected struct DmonItem with 22 elements at line 1 column 3"},
        {R"({"id": 1, "name": "n", "dataType": 7})",
         "invalid value: 7, expected one of: 0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 30"
         " at line 1 column 37"},
        {R"({"id": 1, "name": "n", "privilege": 0})", "invalid value: 0, expected one of: 2, 4, 6 at line 1 column 38"},
        {R"({"id": 1, "name": "n", "encoding": 4})",
         "invalid value: 4, expected one of: 0, 1, 2, 3 at line 1 column 37"},
        {R"({"id": 1, "name": "n", "privilege": "4"})",
         "invalid type: string \"4\", expected i32 at line 1 column 39"},
        {R"({"id": 1, "name": "n", "deadValue": "0.1"})",
         "invalid type: string \"0.1\", expected f32 at line 1 column 41"},
        {R"({"id": 1, "name": "n", "regId": "40001"})",
         "invalid type: string \"40001\", expected i32 at line 1 column 39"},
    });
}

TEST(DmonGroupList, HoldsItsItems) {
    // An absent items list reads as empty while a null one fails. A bad code inside one item fails
    // the whole group.
    expect_outcomes<DmonGroupList>({
        {R"({"id": 2, "name": "G", "items": [{"id": 1, "name": "n"}]})",
         std::string(R"({"id": "2","name": "G","items": [)") + std::string(kBareItem) + "]}"},
        {R"({"name": "G"})", R"({"id": null,"name": "G","items": []})"},
        {R"([null, null])", R"({"id": null,"name": null,"items": []})"},
        {"[]", "invalid length 1, expected struct DmonGroupList with 3 elements at line 1 column 2"},
        {R"({"items": null})", "invalid type: null, expected a sequence at line 1 column 14"},
        {R"({"items": [{"id": 1, "name": "n", "dataType": 99}]})",
         "invalid value: 99, expected one of: 0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 30"
         " at line 1 column 49"},
    });
}

TEST(DmonGroup, BothFieldsAreRequired) {
    // In array form, a third element past the two fields fails as trailing characters, and a
    // one-element array fails its length.
    expect_outcomes<DmonGroup>({
        {R"({"id": "4", "name": "G"})", R"({"id": "4","name": "G"})"},
        {R"([4, "G"])", R"({"id": "4","name": "G"})"},
        {"{}", "missing field `id` at line 1 column 2"},
        {R"({"id": 4})", "missing field `name` at line 1 column 9"},
        {"[4]", "invalid length 1, expected struct DmonGroup with 2 elements at line 1 column 3"},
        {R"([4, "G", 5])", "trailing characters at line 1 column 10"},
    });
}

TEST(DmonValue, KeepsItsValueAsReadAndChecksItsCodes) {
    // A raw value is written with sorted keys and numbers in shortest form, so 12.50 becomes 12.5,
    // and it may be a bare string such as "abc". connState accepts -2147483648 but fails at
    // 2147483648, and status 6 lies outside its set.
    expect_outcomes<DmonValue>({
        {R"({"id": 3, "name": "v", "value": {"b": 1, "a": [12.50, "x"]}, "status": 16, "timestamp": "t",)"
         R"( "dataType": 0, "boxNo": "B", "connState": 9})",
         R"({"id": "3","name": "v","value": {"a": [12.5,"x"],"b": 1},"status": 16,"timestamp": "t",)"
         R"("dataType": 0,"boxNo": "B","connState": 9})"},
        {R"({"id": 3, "value": null})",
         R"({"id": "3","name": null,"value": null,"status": null,"timestamp": null,"dataType": null,"boxNo": null,)"
         R"("connState": null})"},
        {R"([3, null, "abc"])",
         R"({"id": "3","name": null,"value": "abc","status": null,"timestamp": null,"dataType": null,"boxNo": null,)"
         R"("connState": null})"},
        {R"({"id": 3, "connState": -2147483648})",
         R"({"id": "3","name": null,"value": null,"status": null,"timestamp": null,"dataType": null,"boxNo": null,)"
         R"("connState": -2147483648})"},
        {"[]", "invalid length 0, expected struct DmonValue with 8 elements at line 1 column 2"},
        {R"({"id": 3, "status": 6})", "invalid value: 6, expected one of: 0, 1, 2, 3, 4, 5, 16 at line 1 column 22"},
        {R"({"id": 3, "timestamp": 5})", "invalid type: integer `5`, expected a string at line 1 column 24"},
        {R"({"id": 3, "connState": 2147483648})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 33"},
    });
}

TEST(DmonValue, AValueOfEveryKindIsKept) {
    // Every JSON kind is kept, including 18446744073709551615, which is 2^64 - 1 and fits only an
    // unsigned 64-bit integer.
    auto read = read_text<DmonValue>(R"({"id": 1, "value": [true, 18446744073709551615, -1, 0.5, {}]})");
    // ASSERT stops the test on a failed read, so the dereference below never runs on an empty
    // result.
    ASSERT_TRUE(read);
    // Comparing parsed trees rather than text checks the kept values without depending on the raw
    // text's spacing.
    EXPECT_EQ(json::parse(read->value->text()), json::Value(json::Array{true, uint64_t{18446744073709551615u}, -1, 0.5, json::Object{}}));
}

}  // namespace
}  // namespace nuvracli
