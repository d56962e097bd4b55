/*
 * Pins the exact headers and cell texts of every row type, the names from the code tables, the
 * dash for absent fields and the digits format_optional_number gives, plus one full table layout.
 * Records are built with designated initializers that name only the fields a case needs.
 * Table-driven cases use SCOPED_TRACE so that a failure names its id, code or text. table_text
 * renders through write_table into a string, and joined turns a header span into one
 * comma-separated line for comparison.
 */
#include "output/rows.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "api/box_models.h"
#include "json/reader.h"
#include "output/print.h"

// The cases name only the fields they set; the rest keep their absence values on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace nuvracli {
namespace {

using Cells = std::vector<std::string>;

// write_table adds no newline after the last border, so the expected texts end with "+" rather
// than a line break.
template <class Row, class Records>
std::string table_text(const Records& records) {
    json::TextSink out;
    write_table<Row>(out, records);
    return out.take();
}

std::string joined(std::span<const std::string_view> headers) {
    std::string out;
    // The first header goes in bare and each later one follows a comma: {"ID","Name"} gives
    // "ID,Name".
    for (auto h : headers) out += out.empty() ? std::string(h) : "," + std::string(h);
    return out;
}

TEST(RowHeaders, AreTheColumnNamesInOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {joined(BoxRow::headers()), "ID,Alias,BoxNo,Group,Type,State,Net,Alarms,Shared"},
        {joined(DmonItemRow::headers()), "ID,Name,Group,DataType,Privilege,Unit"},
        {joined(DmonValueRow::headers()), "ID,Name,Value,Status"},
        {joined(DmonGroupRow::headers()), "ID,Name"},
        {joined(AlarmItemRow::headers()), "ID,Code,Name,Message,Group,Disabled,Delay,Addr"},
        {joined(AlarmHistoryRow::headers()), "Name,Code,Message,Value,Action,Time,Confirmed"},
        {joined(ContactRow::headers()), "UID,Name,Email,Phone,Enabled,NoticeType"},
        {joined(DeviceRow::headers()), "ID,Alias,Driver,Station"},
        {joined(DriverRow::headers()), "ID,Name,Description"},
        {joined(BoxGroupRow::headers()), "ID,Name,Node,ParentID"},
        {joined(ControlGroupRow::headers()), "UID,Name,Type"},
        {joined(HistoryChannelRow::headers()), "UID,Name,Addr,Device,DataType,RegName"},
        {joined(HistoryDataRow::headers()), "Time,Values"},
        {joined(BoxLocationRow::headers()), "BoxID,BoxNo,Longitude,Latitude,Address"},
    };
    for (const auto& [headers, expected] : cases) EXPECT_EQ(headers, expected);
}

TEST(BoxRow, ShowsCodesByTheirTablesAndDashesForAbsentFields) {
    // The expected names come from kBoxModelNames itself. The case with box_type 11 expects the
    // last name, so it holds only while that list has exactly 12 entries.
    const std::string first_model(kBoxModelNames.front());
    const std::string last_model(kBoxModelNames.back());
    // In case 2 an empty alias stays empty, conn_state 0 is Unknown and net 0 is the dash. In case
    // 3, -1 shows Unknown in all three tables, which only kUnknownCode can produce, so these cases
    // hold only while kUnknownCode is -1.
    const std::vector<std::pair<BoxReg, Cells>> cases = {
        {{.id = -5, .alias = "A", .box_no = "B1", .box_type = 0, .conn_state = 1, .net = 4, .alarm_count = 3,
          .shared = true, .group_name = "\xe5\x8c\x97"},
         {"-5", "A", "B1", "\xe5\x8c\x97", first_model, "Online", "WiFi", "3", "Y"}},
        {{.id = 1}, {"1", "-", "-", "-", "-", "-", "-", "0", "N"}},
        {{.id = 2, .alias = "", .box_type = 11, .conn_state = 0, .net = 0},
         {"2", "", "-", "-", last_model, "Unknown", "-", "0", "N"}},
        {{.id = 3, .box_type = -1, .conn_state = -1, .net = -1},
         {"3", "-", "-", "-", "Unknown", "Unknown", "Unknown", "0", "N"}},
        {{.id = 4, .conn_state = 2, .net = 1}, {"4", "-", "-", "-", "-", "TimedOut", "Ethernet", "0", "N"}},
        {{.id = 5, .conn_state = 3, .net = 2}, {"5", "-", "-", "-", "-", "Offline", "2G", "0", "N"}},
        {{.id = 6, .conn_state = 4, .net = 3}, {"6", "-", "-", "-", "-", "Unavailable", "3G", "0", "N"}},
        {{.id = 7, .net = 5}, {"7", "-", "-", "-", "-", "-", "4G", "0", "N"}},
    };
    for (const auto& [box, cells] : cases) {
        SCOPED_TRACE(box.id);
        EXPECT_EQ(BoxRow::cells(box), cells);
    }
}

TEST(DmonItemRow, ShowsEveryDataTypeAndPrivilegeByName) {
    // Each code in kDataTypeTexts, checked in the DataType column at index 3.
    const std::vector<std::pair<int32_t, std::string>> data_types = {
        {0, "Bit"},        {1, "UInt16"},  {2, "Int16"},   {3, "BCD16"},   {4, "Hex16"},
        {5, "Binary16"},   {11, "UInt32"}, {12, "Int32"},  {13, "BCD32"},  {14, "Hex32"},
        {15, "Binary32"},  {16, "Float"},  {21, "UInt64"}, {22, "Int64"},  {23, "BCD64"},
        {24, "Hex64"},     {25, "Binary64"}, {26, "Double"}, {30, "String"},
    };
    for (const auto& [code, text] : data_types) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DmonItemRow::cells({.id = 1, .name = "n", .data_type = code})[3], text);
    }
    EXPECT_EQ(DmonItemRow::cells({.id = 9, .name = "T", .grp_name = "g", .privilege = 2, .unit = "\xe2\x84\x83"}),
              (Cells{"9", "T", "g", "-", "WriteOnly", "\xe2\x84\x83"}));
    EXPECT_EQ(DmonItemRow::cells({.id = 9, .name = "", .privilege = 4})[4], "ReadOnly");
    EXPECT_EQ(DmonItemRow::cells({.id = 9, .name = "", .privilege = 6})[4], "ReadWrite");
    // name is a plain text, so an empty name stays empty while the optional fields show the dash.
    EXPECT_EQ(DmonItemRow::cells({.id = 9, .name = ""}), (Cells{"9", "", "-", "-", "-", "-"}));
}

TEST(DmonValueRow, ShowsTheValueAsCompactJson) {
    // Case 4 shows that the compact form sorts object keys and drops spaces but keeps the escaped
    // quote. Case 8 sets neither value nor status, so both show the dash.
    const std::vector<std::pair<DmonValue, Cells>> cases = {
        {{.id = 1, .name = "v", .value = json::parse_raw(R"("abc")").value(), .status = 0}, {"1", "v", "\"abc\"", "Normal"}},
        {{.id = 2, .value = json::parse_raw("true").value(), .status = 1}, {"2", "-", "true", "NoValue"}},
        {{.id = 3, .value = json::parse_raw("12.5").value(), .status = 2}, {"3", "-", "12.5", "Timeout"}},
        {{.id = 4, .value = json::parse_raw(R"({"b": 1, "a": [null, "q\""]})").value(), .status = 3},
         {"4", "-", R"({"a":[null,"q\""],"b":1})", "Error"}},
        {{.id = 5, .status = 4}, {"5", "-", "-", "SocketError"}},
        {{.id = 6, .status = 5}, {"6", "-", "-", "FdsError"}},
        {{.id = 7, .status = 16}, {"7", "-", "-", "Unfinished"}},
        {{.id = 8}, {"8", "-", "-", "-"}},
    };
    for (const auto& [value, cells] : cases) {
        SCOPED_TRACE(value.id);
        EXPECT_EQ(DmonValueRow::cells(value), cells);
    }
}

TEST(AlarmRows, ShowTheGroupNameFlagsAndRawValues) {
    EXPECT_EQ(AlarmItemRow::cells({.id = 7, .code = 2, .name = "n", .alarm_msg = "m", .group = AlarmGroupRef{3, "G"},
                                   .disabled = true, .delay_time = 10, .addr_desc = "a"}),
              (Cells{"7", "2", "n", "m", "G", "Y", "10", "a"}));
    // A group with no name gives the same dash as no group at all.
    EXPECT_EQ(AlarmItemRow::cells({.group = AlarmGroupRef{3, std::nullopt}}),
              (Cells{"-", "-", "-", "-", "-", "N", "-", "-"}));
    // Disabled goes through yes_no_cell, so with nothing set it is N rather than the dash.
    EXPECT_EQ(AlarmItemRow::cells({}), (Cells{"-", "-", "-", "-", "-", "N", "-", "-"}));

    // The raw 12.50 comes back as 12.5. i is set only to show that it never reaches a cell.
    EXPECT_EQ(AlarmHistoryRow::cells({.rn = "R", .n = "N", .m = "M", .v = json::parse_raw("12.50").value(), .a = 1,
                                      .t = 1700000000000, .i = 5, .confirm_state = 0}),
              (Cells{"R", "N", "M", "12.5", "1", "1700000000000", "0"}));
    EXPECT_EQ(AlarmHistoryRow::cells({.v = json::parse_raw(R"("hot")").value()}), (Cells{"-", "-", "-", "\"hot\"", "-", "-", "-"}));
}

TEST(OtherRows, FollowTheGeneralCellRules) {
    EXPECT_EQ(ContactRow::cells({.uid = 4, .name = "N", .email = "e", .cellphone = "138", .enabled = false,
                                 .notice_type = 3}),
              (Cells{"4", "N", "e", "138", "false", "3"}));
    EXPECT_EQ(ContactRow::cells({.enabled = true}), (Cells{"-", "-", "-", "-", "true", "-"}));
    EXPECT_EQ(ContactRow::cells({}), (Cells{"-", "-", "-", "-", "-", "-"}));

    // params has no column, so setting it leaves the four cells unchanged.
    EXPECT_EQ(DeviceRow::cells({.id = 3, .alias = "PLC", .driver_name = "d", .station = 1, .params = json::parse_raw("{}").value()}),
              (Cells{"3", "PLC", "d", "1"}));
    // A line break inside a text is kept in the cell as it is.
    EXPECT_EQ(DriverRow::cells({.id = 2, .name = "M", .desc = "line1\nline2"}), (Cells{"2", "M", "line1\nline2"}));
    // The smallest int64 is written as -9223372036854775807 - 1 because 9223372036854775808 does
    // not fit in a signed 64-bit literal.
    EXPECT_EQ(BoxGroupRow::cells({.id = 1, .name = "G", .node = "n", .pid = -9223372036854775807 - 1}),
              (Cells{"1", "G", "n", "-9223372036854775808"}));
    EXPECT_EQ(BoxGroupRow::cells({}), (Cells{"-", "-", "-", "-"}));
    // type is shown as a plain number, so -1 stays "-1" here rather than becoming Unknown.
    EXPECT_EQ(ControlGroupRow::cells({.uid = 6, .name = "C", .type = -1}), (Cells{"6", "C", "-1"}));
    EXPECT_EQ(DmonGroupRow::cells({.id = 4, .name = "G"}), (Cells{"4", "G"}));

    // A history channel's data type is a plain number, not the monitoring-point code.
    EXPECT_EQ(HistoryChannelRow::cells({.uid = 5, .name = "c", .addr_desc = "a", .dev_alias = "d", .data_type = 16,
                                        .reg_name = "r"}),
              (Cells{"5", "c", "a", "d", "16", "r"}));
    EXPECT_EQ(HistoryChannelRow::cells({}), (Cells{"-", "-", "-", "-", "-", "-"}));

    // The time is shown as a number and the values without brackets. The next case shows that an
    // empty list gives an empty Values cell.
    EXPECT_EQ(HistoryDataRow::cells({.t = 170, .c = json::parse_raw_list(R"([1, null, "x"])").value()}), (Cells{"170", "1, null, \"x\""}));
    EXPECT_EQ(HistoryDataRow::cells({.t = -1, .c = json::parse_raw_list("[]").value()}), (Cells{"-1", ""}));
}

TEST(BoxLocationRow, ShowsTheShownPosition) {
    // longitude, latitude and use_address are set but have no columns. Only the shown_* fields
    // appear, so this first row ends in three dashes.
    BoxLocation location{.box_id = 9, .box_no = "B", .longitude = 1.0, .latitude = 2.0, .use_address = "used"};
    EXPECT_EQ(BoxLocationRow::cells(location), (Cells{"9", "B", "-", "-", "-"}));
    location.shown_longitude = 116.0;
    location.shown_latitude = 39.915;
    location.shown_address = "\xe5\x8c\x97\xe4\xba\xac";
    // 116.0 shows as 116 because a whole value gets no fraction.
    EXPECT_EQ(BoxLocationRow::cells(location), (Cells{"9", "B", "116", "39.915", "\xe5\x8c\x97\xe4\xba\xac"}));
}

TEST(FormatOptionalNumber, GivesTheShortestFixedDigits) {
    // These cases pin the shortest digits that read back. 0.1 + 0.2 needs all of
    // 0.30000000000000004, 1.2345678901234567e30 gives its 17 digits and 14 zeros, 5e-324 gives
    // 323 zeros after the point and then 5, and -0.0 keeps its sign.
    const std::vector<std::pair<std::optional<double>, std::string>> cases = {
        {std::nullopt, "-"},
        {2.0, "2"},
        {0.5, "0.5"},
        {16.25, "16.25"},
        {39.0, "39"},
        {-0.0, "-0"},
        {0.0, "0"},
        {-116.397128, "-116.397128"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1" + std::string(21, '0')},
        // The shortest digits, not the exact value of the nearest double (99999999999999991611392).
        {1e23, "1" + std::string(23, '0')},
        {1.2345678901234567e30, "12345678901234567" + std::string(14, '0')},
        {1e-7, "0.0000001"},
        {1e16, "10000000000000000"},
        {5e-324, "0." + std::string(323, '0') + "5"},
        {std::numeric_limits<double>::infinity(), "-"},
        {std::nan(""), "-"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(format_optional_number(number), text);
    }
    // The largest double has 309 integer digits: its 17 shortest digits followed by 292 zeros.
    std::string largest = format_optional_number(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
}

TEST(AlarmHistoryTable, IsLaidOutWithItsHeaders) {
    std::vector<AlarmHistory> entries{
        {.rn = "R", .n = "N", .m = "M", .v = json::parse_raw("12.50").value(), .a = 1, .t = 170, .confirm_state = 0},
        {},
    };
    // Each column is as wide as its longest text, headers included, so Confirmed sets its column
    // to 9. The empty entry fills every cell with a dash, and no line break follows the last
    // border.
    EXPECT_EQ(table_text<AlarmHistoryRow>(entries),
              "+------+------+---------+-------+--------+------+-----------+\n"
              "| Name | Code | Message | Value | Action | Time | Confirmed |\n"
              "+------+------+---------+-------+--------+------+-----------+\n"
              "| R    | N    | M       | 12.5  | 1      | 170  | 0         |\n"
              "+------+------+---------+-------+--------+------+-----------+\n"
              "| -    | -    | -       | -     | -      | -    | -         |\n"
              "+------+------+---------+-------+--------+------+-----------+");
}

}  // namespace
}  // namespace nuvracli
