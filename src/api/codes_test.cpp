/*
 * Tests the seven code readers of codes.h. It covers strict sets, lenient ranges, the 32-bit
 * integer type check they share, and one strict and one lenient code read and written as fields of
 * a record. Each CodeCase row runs one reader on one JSON text and compares the printed outcome.
 */
#include "api/codes.h"

#include <gtest/gtest.h>

#include "json/record.h"

namespace nuvracli {
namespace {

using CodeReaderFn = json::Parse<std::optional<int32_t>> (*)(json::Reader&);

struct CodeCase {
    CodeReaderFn read;
    std::string input;
    std::string result;  // the code, "none", or the failure's message
};

// Folds the outcome into one string so that values, nulls and failures compare alike. The result
// is the code's digits, "none" for null, or the failure's message, which carries no position here.
std::string read_code(CodeReaderFn read, std::string_view input) {
    json::Reader r(input);
    auto code = read(r);
    if (!code) return code.error().message;
    return *code ? std::to_string(**code) : "none";
}

// The data type set as the strict failure message prints it, in declared order and joined by a
// comma and a space.
constexpr std::string_view kDataTypes = "0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 30";

TEST(IntegerCodes, StrictCodesRejectValuesOutsideTheirSet) {
    const std::vector<CodeCase> cases = {
        {deserialize_opt_data_type, "7", fmt::format("invalid value: 7, expected one of: {}", kDataTypes)},
        {deserialize_opt_data_type, "-1", fmt::format("invalid value: -1, expected one of: {}", kDataTypes)},
        {deserialize_opt_data_type, "30", "30"},
        {deserialize_opt_data_type, "0", "0"},
        {deserialize_opt_data_type, "null", "none"},
        {deserialize_opt_privilege, "0", "invalid value: 0, expected one of: 2, 4, 6"},
        {deserialize_opt_privilege, "6", "6"},
        {deserialize_opt_value_status, "16", "16"},
        {deserialize_opt_value_status, "6", "invalid value: 6, expected one of: 0, 1, 2, 3, 4, 5, 16"},
        {deserialize_opt_encoding, "4", "invalid value: 4, expected one of: 0, 1, 2, 3"},
        {deserialize_opt_encoding, "3", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(read_code(c.read, c.input), c.result);
    }
}

// 2147483647 still reads as a valid i32, but it lies above the largest conn state, so it becomes
// -1 instead of failing.
TEST(IntegerCodes, LenientCodesMapUnknownValuesToMinusOne) {
    const std::vector<CodeCase> cases = {
        {deserialize_opt_conn_state, "9", "-1"},
        {deserialize_opt_conn_state, "-7", "-1"},
        {deserialize_opt_conn_state, "2147483647", "-1"},
        {deserialize_opt_conn_state, "0", "0"},
        {deserialize_opt_conn_state, "4", "4"},
        {deserialize_opt_conn_state, "null", "none"},
        {deserialize_opt_box_type, "11", "11"},
        {deserialize_opt_box_type, "12", "-1"},
        {deserialize_opt_net_type, "5", "5"},
        {deserialize_opt_net_type, "6", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(read_code(c.read, c.input), c.result);
    }
}

// These inputs fail in every reader with the integer reader's own type message before any rule is
// applied. They are a string, a number beyond the i32 range, a float even with a zero fraction,
// and a boolean.
TEST(IntegerCodes, EveryCodeIsReadAsA32BitInteger) {
    for (CodeReaderFn read : {deserialize_opt_data_type, deserialize_opt_privilege, deserialize_opt_encoding,
                              deserialize_opt_value_status, deserialize_opt_box_type, deserialize_opt_conn_state,
                              deserialize_opt_net_type}) {
        EXPECT_EQ(read_code(read, "\"1\""), "invalid type: string \"1\", expected i32");
        EXPECT_EQ(read_code(read, "3000000000"), "invalid value: integer `3000000000`, expected i32");
        EXPECT_EQ(read_code(read, "1.0"), "invalid type: floating point `1.0`, expected i32");
        EXPECT_EQ(read_code(read, "true"), "invalid type: boolean `true`, expected i32");
    }
}

// A record carrying one strict and one lenient code, as the platform's records do.
struct Coded {
    std::optional<int32_t> data_type;
    std::optional<int32_t> conn_state;

    static json::Parse<Coded> deserialize(json::Reader& r);
};

// Each json::code field takes its reader as a template argument, so each member is checked against
// its own kind of code.
constexpr json::Field<Coded> kCodedFields[] = {
    json::code<&Coded::data_type, deserialize_opt_data_type>("dataType"),
    json::code<&Coded::conn_state, deserialize_opt_conn_state>("connState"),
};
constexpr json::RecordSpec<Coded> kCodedSpec{"struct Coded", "", kCodedFields};

json::Parse<Coded> Coded::deserialize(json::Reader& r) { return json::read_record(r, kCodedSpec); }

// Inside a record, a strict failure or a type failure gains a line and column (column 15 for the 7
// in the first text). The lenient 9 reads as -1. Writing the record back shows the absent dataType
// as null and keeps -1, not the 9 that was read.
TEST(IntegerCodes, InARecordAStrictFailureEndsTheReadWithAPosition) {
    auto read = [](std::string_view text) {
        return json::parse_whole(text, [](json::Reader& r) { return Coded::deserialize(r); });
    };
    EXPECT_EQ(read(R"({"dataType": 7})").error().text(),
              fmt::format("invalid value: 7, expected one of: {} at line 1 column 15", kDataTypes));
    EXPECT_EQ(read(R"({"connState": "1"})").error().text(),
              "invalid type: string \"1\", expected i32 at line 1 column 17");

    auto coded = read(R"({"connState": 9})");
    ASSERT_TRUE(coded);
    json::Writer w(json::Writer::Style::Compact);
    json::write_record(w, *coded, kCodedSpec);
    EXPECT_EQ(w.text(), R"({"dataType":null,"connState":-1})");
}

}  // namespace
}  // namespace nuvracli
