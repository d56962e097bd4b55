/*
 * Checks the alarm records through expect_outcomes. Each pair gives an input text and either the
 * record as written back or the exact error, with its line and column. Written records show every
 * member in field order, absent ones as null, so the pairs also pin the order and kinds of the
 * field tables.
 */
#include "api/alarm.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;

// These are the members after group of an item with nothing set: the two flags come out false,
// every other member null.
constexpr std::string_view kBareItemTail =
    R"("disabled": false,"delayTime": null,"addrDesc": null,"condition1": null,"operand1": null,)"
    R"("condition2": null,"operand2": null,"condMethod": null,"executeOnEdge": false,"floatPrecision": null,)"
    R"("deadValue": null,"devAlias": null,"regName": null})";

// id and group are pasted in as JSON text, so callers quote a string id themselves. The doubled
// braces are literal ones, and the closing brace comes from kBareItemTail.
std::string bare_item(std::string_view id, std::string_view group) {
    return fmt::format(R"({{"id": {},"code": null,"name": null,"alarmMsg": null,"group": {},{})", id, group,
                       kBareItemTail);
}

// Doubles are written in their shortest form with a decimal point kept, so 12.50 becomes 12.5 and
// -1 becomes -1.0. The unknown key extra inside group is dropped. Error columns point at the last
// character of the offending value: in {"disabled": null}, null ends at column 17.
TEST(AlarmItem, ReadsItsGroupAsANestedRecord) {
    expect_outcomes<AlarmItem>({
        {"{}", bare_item("null", "null")},
        {R"({"group": null})", bare_item("null", "null")},
        {R"({"id": "77", "group": {}})", bare_item("\"77\"", R"({"uid": null,"name": null})")},
        {R"({"group": {"uid": 8, "name": "G", "extra": [1]}})", bare_item("null", R"({"uid": "8","name": "G"})")},
        {R"({"group": ["9", "G"]})", bare_item("null", R"({"uid": "9","name": "G"})")},
        {R"({"id": 1, "code": 2, "name": "n", "alarmMsg": "m", "disabled": true, "delayTime": 3, "addrDesc": "a",)"
         R"( "condition1": 4, "operand1": 12.50, "condition2": 5, "operand2": -1, "condMethod": 6,)"
         R"( "executeOnEdge": true, "floatPrecision": 7, "deadValue": 0.1, "devAlias": "d", "regName": "r"})",
         R"({"id": "1","code": 2,"name": "n","alarmMsg": "m","group": null,"disabled": true,"delayTime": 3,)"
         R"("addrDesc": "a","condition1": 4,"operand1": 12.5,"condition2": 5,"operand2": -1.0,"condMethod": 6,)"
         R"("executeOnEdge": true,"floatPrecision": 7,"deadValue": 0.1,"devAlias": "d","regName": "r"})"},
        {R"({"disabled": null})", "invalid type: null, expected a boolean at line 1 column 17"},
        {R"({"executeOnEdge": null})", "invalid type: null, expected a boolean at line 1 column 22"},
        {R"({"group": "G"})", "invalid type: string \"G\", expected struct AlarmGroupRef at line 1 column 13"},
        {R"({"group": {"uid": false}})", "expected number, string, or null at line 1 column 24"},
    });
}

// show prints the text total (or none) and the item count, so these cases check only those two.
TEST(AlarmListResponse, HoldsItsItemsAndATextTotal) {
    auto show = [](const AlarmListResponse& page) {
        return fmt::format("{} {}", page.total_count.value_or("none"), page.items.size());
    };
    expect_outcomes<AlarmListResponse>(
        {
            {"{}", "none 0"},
            {R"({"totalCount": "2", "items": [{}, {"id": 5}]})", "2 2"},
            {R"({"totalCount": null, "items": []})", "none 0"},
            {R"({"totalCount": 2})", "invalid type: integer `2`, expected a string at line 1 column 16"},
            {R"({"items": null})", "invalid type: null, expected a sequence at line 1 column 14"},
            {R"({"items": [{"code": "x"}]})", "invalid type: string \"x\", expected i32 at line 1 column 23"},
        },
        show);
}

// The largest int64_t is 9223372036854775807, so 9223372036854775808 fails as an invalid value,
// while the text "170" fails as an invalid type. i takes 170 as a number and writes it back as
// "170".
TEST(AlarmHistory, ShortKeysRoundTrip) {
    expect_outcomes<AlarmHistory>({
        {R"({"rn": "R", "n": "N", "m": "M", "v": 12.5, "a": 1, "t": 1700000000000, "i": "170", "confirmState": 0})",
         R"({"rn": "R","n": "N","m": "M","v": 12.5,"a": 1,"t": 1700000000000,"i": "170","confirmState": 0})"},
        {R"({"v": "hot", "t": -1, "i": 170})",
         R"({"rn": null,"n": null,"m": null,"v": "hot","a": null,"t": -1,"i": "170","confirmState": null})"},
        {"{}", R"({"rn": null,"n": null,"m": null,"v": null,"a": null,"t": null,"i": null,"confirmState": null})"},
        {R"({"t": "170"})", "invalid type: string \"170\", expected i64 at line 1 column 11"},
        {R"({"t": 9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 25"},
        {R"({"n": 3})", "invalid type: integer `3`, expected a string at line 1 column 7"},
    });
}

// The contact object comes back with its members in another order than the one sent. The arrays of
// one and two elements lack a place for memo.
TEST(AlarmGroupInfo, KeepsContactsAsRawValues) {
    expect_outcomes<AlarmGroupInfo>({
        {R"({"uid": 1, "name": "G", "memo": "m", "contacts": [{"name": "x", "cellphone": "1"}, 5]})",
         R"({"uid": "1","name": "G","memo": "m","contacts": [{"cellphone": "1","name": "x"},5]})"},
        {R"(["1", "G", null])", R"({"uid": "1","name": "G","memo": null,"contacts": []})"},
        {R"([null, "G", "m", [null]])", R"({"uid": null,"name": "G","memo": "m","contacts": [null]})"},
        {R"(["1"])", "invalid length 1, expected struct AlarmGroupInfo with 4 elements at line 1 column 5"},
        {R"(["1", "G"])", "invalid length 2, expected struct AlarmGroupInfo with 4 elements at line 1 column 10"},
        {R"({"contacts": null})", "invalid type: null, expected a sequence at line 1 column 17"},
        {R"({"contacts": {}})", "invalid type: map, expected a sequence at line 1 column 13"},
    });
}

}  // namespace
}  // namespace nuvracli
