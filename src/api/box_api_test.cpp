/*
 * Checks how the box records read from and write to JSON through the record-testing helpers.
 * read_text parses one text into a record, and one_line writes a record back compactly.
 * expect_outcomes pairs each input with either its written form or its exact error text,
 * optionally after turning the record into a string first. The cases cover key order, absent and
 * null members, the two forms of an id, out-of-range codes, the array form and error positions.
 */
#include "api/box_api.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;
using record_testing::one_line;
using record_testing::read_text;

// The written form of a box whose only set member is id 42: the id comes out as a string, optional
// members as null, flags as false and alarmCount as 0.
constexpr std::string_view kBareBox =
    R"({"id": "42","alias": null,"boxNo": null,"boxType": null,"connState": null,"net": null,"carrier": null,)"
    R"("boxnet": null,"alarmCount": 0,"disabled": false,"mode": null,"powerLost": false,"favorite": false,)"
    R"("shared": false,"given": false,"owned": false,"isCellular": false,"has_expired": false})";

TEST(BoxReg, EveryFieldReadsIntoItsMemberAndIsWrittenInDeclarationOrder) {
    auto box = read_text<BoxReg>(R"({
        "has_expired": true, "isCellular": false, "owned": true, "given": false, "shared": true,
        "favorite": false, "powerLost": true, "mode": 7, "disabled": false, "alarmCount": 5, "boxnet": 2,
        "carrier": "C\u4e2d", "net": 4, "connState": 1, "boxType": 3, "boxNo": "B-1", "alias": "a\"b", "id": 42
    })");
    ASSERT_TRUE(box) << box.error().text();
    EXPECT_EQ(box->box_no, "B-1");
    EXPECT_EQ(box->box_type, 3);
    EXPECT_EQ(box->conn_state, 1);
    EXPECT_EQ(box->net, 4);
    EXPECT_EQ(box->alarm_count, 5);
    EXPECT_TRUE(box->power_lost);
    EXPECT_TRUE(box->shared);
    EXPECT_FALSE(box->is_cellular);
    EXPECT_TRUE(box->has_expired);
    // group_name has no JSON key, so reading never sets it.
    EXPECT_EQ(box->group_name, std::nullopt);
    EXPECT_EQ(one_line(*box),
              R"({"id": "42","alias": "a\"b","boxNo": "B-1","boxType": 3,"connState": 1,"net": 4,)"
              "\"carrier\": \"C\xe4\xb8\xad\","
              R"("boxnet": 2,"alarmCount": 5,"disabled": false,"mode": 7,"powerLost": true,"favorite": false,)"
              R"("shared": true,"given": false,"owned": true,"isCellular": false,"has_expired": true})");
}

TEST(BoxReg, OnlyTheIdentifierGivesEveryAbsenceValue) {
    // An absent member, an explicit null on an optional member, the one-element array form and
    // unknown keys all reduce to the same bare box.
    expect_outcomes<BoxReg>({
        {R"({"id": 42})", kBareBox},
        {"[42]", kBareBox},
        {R"({"id": 42, "alias": null, "connState": null, "mode": null})", kBareBox},
        // Unknown keys are skipped whatever they hold, also when repeated.
        {R"({"x": {"y": [1, {"z": null}]}, "id": 42, "x": "again"})", kBareBox},
    });
    // group_name is set only to show that writing leaves it out.
    BoxReg box;
    box.id = 42;
    box.group_name = "not written";
    EXPECT_EQ(one_line(box), kBareBox);
}

TEST(BoxReg, TheIdentifierIsANumberOrADecimalString) {
    auto id = [](const BoxReg& box) { return std::to_string(box.id); };
    // The id takes an int64 from a JSON integer or from a decimal string with an optional sign.
    // Past that range, a bare number fails as an invalid number, while a string reports too large
    // or too small. Floats, null, booleans, and empty or space-padded strings are refused. A
    // missing id is reported at the closing brace.
    expect_outcomes<BoxReg>(
        {
            {R"({"id": 42})", "42"},
            {R"({"id": "42"})", "42"},
            {R"({"id": "+42"})", "42"},
            {R"({"id": "-0"})", "0"},
            {R"({"id": 9223372036854775807})", "9223372036854775807"},
            {R"({"id": -9223372036854775808})", "-9223372036854775808"},
            {R"({"id": "-9223372036854775808"})", "-9223372036854775808"},
            {R"({"id": 9223372036854775808})", "invalid number at line 1 column 27"},
            {R"({"id": "9223372036854775808"})", "number too large to fit in target type at line 1 column 29"},
            {R"({"id": "-9223372036854775809"})", "number too small to fit in target type at line 1 column 30"},
            {R"({"id": 42.0})", "invalid number at line 1 column 12"},
            {R"({"id": null})", "expected number or string at line 1 column 12"},
            {R"({"id": ""})", "cannot parse integer from empty string at line 1 column 10"},
            {R"({"id": " 42"})", "invalid digit found in string at line 1 column 13"},
            {R"({"id": "4 2", "alias": "a"})", "invalid digit found in string at line 1 column 12"},
            {R"({"id": true})", "expected number or string at line 1 column 12"},
            {R"({"alias": "a"})", "missing field `id` at line 1 column 14"},
        },
        id);
}

TEST(BoxReg, UnknownCodesBecomeMinusOneAndAreWrittenSo) {
    auto codes = [](const BoxReg& box) {
        auto show = [](std::optional<int32_t> c) { return c ? std::to_string(*c) : std::string("none"); };
        return show(box.box_type) + " " + show(box.conn_state) + " " + show(box.net);
    };
    // Each code keeps values its type knows, such as 11, 4 and 5 for boxType, connState and net,
    // and 0 for each. Any other integer, negative ones included, becomes -1, and null stays
    // absent. Strings, floats and integers beyond i32 are errors, not -1.
    expect_outcomes<BoxReg>(
        {
            {R"({"id": 1, "boxType": 11, "connState": 4, "net": 5})", "11 4 5"},
            {R"({"id": 1, "boxType": 0, "connState": 0, "net": 0})", "0 0 0"},
            {R"({"id": 1, "boxType": 12, "connState": 7, "net": 6})", "-1 -1 -1"},
            {R"({"id": 1, "boxType": -1, "connState": -7, "net": 2147483647})", "-1 -1 -1"},
            {R"({"id": 1, "boxType": null, "connState": null})", "none none none"},
            {R"({"id": 1, "connState": "1"})", "invalid type: string \"1\", expected i32 at line 1 column 26"},
            {R"({"id": 1, "net": 3000000000})",
             "invalid value: integer `3000000000`, expected i32 at line 1 column 27"},
            {R"({"id": 1, "boxType": 1.0})", "invalid type: floating point `1.0`, expected i32 at line 1 column 24"},
        },
        codes);
    // A -1 code is written back as -1, not as null, so an unknown state survives a round trip.
    auto box = read_text<BoxReg>(R"({"id": 1, "connState": 9})");
    ASSERT_TRUE(box);
    EXPECT_NE(one_line(*box).find(R"("connState": -1,)"), std::string::npos);
}

TEST(BoxReg, FailuresNameTheFieldKindOrTheRecord) {
    // A repeated known key fails, unlike the repeated unknown key earlier. A 19-element array is
    // read for its 18 fields, and the rest is reported as trailing characters, the same as a
    // second value after the record.
    expect_outcomes<BoxReg>({
        {R"({"id": 1, "disabled": null})", "invalid type: null, expected a boolean at line 1 column 26"},
        {R"({"id": 1, "alarmCount": null})", "invalid type: null, expected i32 at line 1 column 28"},
        {R"({"id": 1, "alias": 5})", "invalid type: integer `5`, expected a string at line 1 column 20"},
        {R"({"id": 1, "alias": "a", "alias": "a"})", "duplicate field `alias` at line 1 column 31"},
        {R"("box")", "invalid type: string \"box\", expected struct BoxReg at line 1 column 5"},
        {"[]", "invalid length 0, expected struct BoxReg with 18 elements at line 1 column 2"},
        {R"([1, "a", "B", 0, 1, 1, "c", 0, 0, false, 0, false, false, false, false, false, false, false, 1])",
         "trailing characters at line 1 column 94"},
        {R"({"id": 1} {})", "trailing characters at line 1 column 11"},
    });
}

TEST(BoxGroupList, ReadsItsBoxesAndIsWrittenWithThem) {
    // The group id is written as a string, like a box id, and an empty-string id reads as absent.
    // A box inside the list must still carry its own id, and the error points into that nested
    // record.
    expect_outcomes<BoxGroupList>({
        {R"({"id": 3, "name": "G", "node": "n", "boxRegs": [{"id": "7", "connState": 1}]})",
         R"({"id": "3","name": "G","node": "n","boxRegs": [{"id": "7","alias": null,"boxNo": null,"boxType": null,)"
         R"("connState": 1,"net": null,"carrier": null,"boxnet": null,"alarmCount": 0,"disabled": false,"mode": null,)"
         R"("powerLost": false,"favorite": false,"shared": false,"given": false,"owned": false,"isCellular": false,)"
         R"("has_expired": false}]})"},
        {"{}", R"({"id": null,"name": null,"node": null,"boxRegs": []})"},
        {R"([null, "G"])", R"({"id": null,"name": "G","node": null,"boxRegs": []})"},
        {R"({"id": "", "boxRegs": []})", R"({"id": null,"name": null,"node": null,"boxRegs": []})"},
        {R"({"boxRegs": null})", "invalid type: null, expected a sequence at line 1 column 16"},
        {R"({"boxRegs": [{"id": 1}, {"alias": "x"}]})", "missing field `id` at line 1 column 38"},
        {"[1]", "invalid length 1, expected struct BoxGroupList with 4 elements at line 1 column 3"},
        {"[]", "invalid length 1, expected struct BoxGroupList with 4 elements at line 1 column 2"},
    });
}

TEST(BoxInfo, EveryFieldIsOptionalAndWrittenAsNullWhenAbsent) {
    // Every BoxInfo member is optional, so an empty object and an empty array both give all-null
    // output. boxId also accepts null besides a number or a string, while refreshTime refuses a
    // numeric string.
    expect_outcomes<BoxInfo>({
        {"{}", R"({"boxId": null,"ip": null,"dns": null,"refreshTime": null,"firmwareVersion": null,)"
               R"("subnetMask": null,"gateway": null,"primaryDns": null,"secondaryDns": null})"},
        {"[]", R"({"boxId": null,"ip": null,"dns": null,"refreshTime": null,"firmwareVersion": null,)"
               R"("subnetMask": null,"gateway": null,"primaryDns": null,"secondaryDns": null})"},
        {R"({"boxId": 5, "ip": "10.0.0.2", "dns": "d", "refreshTime": 30, "firmwareVersion": "1.2",)"
         R"( "subnetMask": "255.0.0.0", "gateway": "10.0.0.1", "primaryDns": "p", "secondaryDns": "s"})",
         R"({"boxId": "5","ip": "10.0.0.2","dns": "d","refreshTime": 30,"firmwareVersion": "1.2",)"
         R"("subnetMask": "255.0.0.0","gateway": "10.0.0.1","primaryDns": "p","secondaryDns": "s"})"},
        {R"({"boxId": true})", "expected number, string, or null at line 1 column 15"},
        {R"({"refreshTime": "30"})", "invalid type: string \"30\", expected i32 at line 1 column 20"},
    });
}

}  // namespace
}  // namespace nuvracli
