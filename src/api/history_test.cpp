/*
 * Tests how history records are read from JSON and written back. It covers an item with its
 * channel list and a row that can be an object or a two-element array. It also covers a query
 * response whose rows go through json::read_list. Each table case pairs an input with either the
 * record written back on one line or the reader's error with its line and column.
 */
#include "api/history.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;

TEST(HistoryItem, HoldsItsChannels) {
    // An absent uid reads as null and comes back out as a string, while absent channels gives an
    // empty list and absent flags give false. An explicit null for a flag or for channels fails
    // instead. An empty channel object gives a channel with every field null. 2147483648 is one
    // past the i32 maximum, so dataType rejects it.
    expect_outcomes<HistoryItem>({
        {R"({"uid": 1})",
         R"({"uid": "1","name": null,"period": null,"sampleType": null,"channels": [],"boxId": null,)"
         R"("hasCtrl": false,"hasError": false,"tstate": null,"sort": null})"},
        {R"({"uid": 1, "name": "H", "period": 60, "sampleType": 2, "boxId": "9", "hasCtrl": true, "hasError": true,)"
         R"( "tstate": 0, "sort": 3, "channels": [{"uid": 5, "name": "c", "addrDesc": "a", "devAlias": "d",)"
         R"( "dataType": 7, "regName": "r", "sort": 1}, {}]})",
         R"({"uid": "1","name": "H","period": 60,"sampleType": 2,"channels": [{"uid": "5","name": "c",)"
         R"("addrDesc": "a","devAlias": "d","dataType": 7,"regName": "r","sort": 1},{"uid": null,"name": null,)"
         R"("addrDesc": null,"devAlias": null,"dataType": null,"regName": null,"sort": null}],"boxId": "9",)"
         R"("hasCtrl": true,"hasError": true,"tstate": 0,"sort": 3})"},
        {R"({"hasCtrl": null})", "invalid type: null, expected a boolean at line 1 column 16"},
        {R"({"hasError": null})", "invalid type: null, expected a boolean at line 1 column 17"},
        {R"({"channels": null})", "invalid type: null, expected a sequence at line 1 column 17"},
        {R"({"channels": [{"dataType": 2147483648}]})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 37"},
        {R"({"channels": [5]})", "invalid type: integer `5`, expected struct HistoryChannel at line 1 column 15"},
    });
}

TEST(HistoryRow, BothFieldsAreRequiredInEitherForm) {
    // The c values are written back as read, except that 12.50 becomes 12.5 and this object's keys
    // come out as a then b. The array [5, []] fills t then c. A third element or a missing one is
    // rejected.
    expect_outcomes<HistoryRow>({
        {R"({"t": 1700000000000, "c": [1, "x", null, 12.50, {"b": 1, "a": 2}]})",
         R"({"t": 1700000000000,"c": [1,"x",null,12.5,{"a": 2,"b": 1}]})"},
        {R"([5, []])", R"({"t": 5,"c": []})"},
        {"{}", "missing field `t` at line 1 column 2"},
        {R"({"c": []})", "missing field `t` at line 1 column 9"},
        {R"({"t": 5})", "missing field `c` at line 1 column 8"},
        {"[5]", "invalid length 1, expected struct HistoryRow with 2 elements at line 1 column 3"},
        {"[]", "invalid length 0, expected struct HistoryRow with 2 elements at line 1 column 2"},
        {"[5, [], 6]", "trailing characters at line 1 column 9"},
        {R"({"t": 5, "c": null})", "invalid type: null, expected a sequence at line 1 column 18"},
        {R"({"t": "5", "c": []})", "invalid type: string \"5\", expected i64 at line 1 column 9"},
    });
}

TEST(HistoryQueryResponse, ReadsItsRowsWithTheHistoryRowsReader) {
    // Only the rows are shown, so total is never compared.
    auto show = [](const HistoryQueryResponse& answer) { return json::pretty_list(answer.rows); };
    // A response without rows reads as no rows and shows as []. A row object without c fails at
    // its position.
    expect_outcomes<HistoryQueryResponse>(
        {
            {"{}", "[]"},
            {R"({"rows": [[1, [2]]], "total": 1})", "[\n  {\n    \"t\": 1,\n    \"c\": [\n      2\n    ]\n  }\n]"},
            {R"({"rows": null})", "invalid type: null, expected a sequence at line 1 column 13"},
            {R"({"rows": [{"t": 1}]})", "missing field `c` at line 1 column 18"},
        },
        show);

    // Object and array rows can mix in one list. Each row's c keeps its JSON text, which parses
    // back to a one-element array holding null.
    json::Reader rows(R"([[1, []], {"t": 2, "c": [null]}])");
    auto read = json::read_list<HistoryRow>(rows);
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[1].t, 2);
    EXPECT_EQ(json::parse((*read)[1].c.text())->as<json::Array>(), std::vector<json::Value>{nullptr});
}

}  // namespace
}  // namespace nuvracli
