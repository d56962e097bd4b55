/*
 * Builds the column headers and cell texts for each table row type declared in rows.h. Each
 * cells() function passes its record's fields, in header order, through small formatters for text,
 * integers, raw JSON, flags and code lookups, and row_of moves the results into one vector. Codes
 * become names through fixed code/text tables searched by code_cell, which falls back to the
 * number itself. write_table in print.h calls cells() twice per record, so each cells() must
 * return the same texts both times and as many cells as its headers.
 */
#include "output/rows.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "api/box_models.h"
#include "api/codes.h"
#include "json/float_text.h"
#include "json/writer.h"

namespace nuvracli {

namespace {

// ---- Cells ----

// A row's cells, moved into place (a braced list would copy every text once more).
template <class... Texts>
std::vector<std::string> row_of(Texts&&... texts) {
    // Reserving the exact count means the emplaces never reallocate. The fold expression keeps
    // argument order, so cells come out in the order they are passed.
    std::vector<std::string> row;
    row.reserve(sizeof...(texts));
    (row.emplace_back(std::forward<Texts>(texts)), ...);
    return row;
}

// Absent fields show this dash. A present but empty text stays empty, so "" and absent look
// different in a table.
constexpr std::string_view kAbsent = "-";

std::string text_cell(const std::optional<std::string>& text) { return text ? *text : std::string(kAbsent); }

// For non-optional integer fields. The template below takes the optional ones and gives the dash
// when they are empty.
std::string int_cell(int64_t n) { return std::to_string(n); }

template <class Int>
std::string int_cell(const std::optional<Int>& n) {
    return n ? std::to_string(*n) : std::string(kAbsent);
}

// Compact JSON of the raw value, so a string value keeps its quotes and a number is rewritten:
// 12.50 shows as 12.5.
std::string raw_cell(const std::optional<json::RawValue>& value) {
    return value ? json::to_compact(*value) : std::string(kAbsent);
}

std::string yes_no_cell(bool flag) { return flag ? "Y" : "N"; }

std::string true_false_cell(std::optional<bool> flag) {
    if (!flag) return std::string(kAbsent);
    return *flag ? "true" : "false";
}

// ---- Code display tables ----

struct CodeText {
    int32_t code;
    std::string_view text;
};

// Codes not listed, such as 6 or 17, fall back to their decimal text in code_cell.
constexpr CodeText kDataTypeTexts[] = {
    {0, "Bit"},
    {1, "UInt16"}, {2, "Int16"}, {3, "BCD16"}, {4, "Hex16"}, {5, "Binary16"},
    {11, "UInt32"}, {12, "Int32"}, {13, "BCD32"}, {14, "Hex32"}, {15, "Binary32"}, {16, "Float"},
    {21, "UInt64"}, {22, "Int64"}, {23, "BCD64"}, {24, "Hex64"}, {25, "Binary64"}, {26, "Double"},
    {30, "String"},
};

constexpr CodeText kPrivilegeTexts[] = {{2, "WriteOnly"}, {4, "ReadOnly"}, {6, "ReadWrite"}};

constexpr CodeText kValueStatusTexts[] = {
    {0, "Normal"},      {1, "NoValue"},  {2, "Timeout"},    {3, "Error"},
    {4, "SocketError"}, {5, "FdsError"}, {16, "Unfinished"},
};

// Both 0 and kUnknownCode show as Unknown. An absent code still shows the dash, not Unknown.
constexpr CodeText kConnStateTexts[] = {
    {1, "Online"}, {2, "TimedOut"}, {3, "Offline"}, {4, "Unavailable"}, {0, "Unknown"}, {kUnknownCode, "Unknown"},
};

// Here code 0 shows the dash, the same as an absent net, while kUnknownCode shows Unknown.
constexpr CodeText kNetTypeTexts[] = {
    {1, "Ethernet"}, {2, "2G"}, {3, "3G"}, {4, "WiFi"}, {5, "4G"}, {kUnknownCode, "Unknown"}, {0, kAbsent},
};

// One box model name per code, then the unknown code.
constexpr auto kBoxTypeTexts = [] {
    // Entry i holds code i, so each code sits at its own index. With N names, slots 0 to N-1 are
    // models and slot N holds the unknown code.
    std::array<CodeText, kBoxModelNames.size() + 1> texts{};
    for (size_t code = 0; code < kBoxModelNames.size(); ++code) {
        texts[code] = {static_cast<int32_t>(code), kBoxModelNames[code]};
    }
    texts.back() = {kUnknownCode, "Unknown"};
    return texts;
}();

// The readers keep codes outside a table out; a record built otherwise shows its number.
std::string code_cell(std::optional<int32_t> code, std::span<const CodeText> table) {
    // A linear scan in which the first matching entry wins. For example, privilege 4 finds
    // ReadOnly, while privilege 7 matches nothing and shows "7".
    if (!code) return std::string(kAbsent);
    for (const auto& entry : table) {
        if (entry.code == *code) return std::string(entry.text);
    }
    return std::to_string(*code);
}

// ---- Headers ----

constexpr std::string_view kBoxHeaders[] = {"ID",   "Alias", "BoxNo", "Group", "Type",
                                            "State", "Net", "Alarms", "Shared"};
// Each header array's length and order must match what its row type's cells() returns, for example
// six of each for DmonItemRow. Adding a column means changing both.
constexpr std::string_view kDmonItemHeaders[] = {"ID", "Name", "Group", "DataType", "Privilege", "Unit"};
constexpr std::string_view kDmonValueHeaders[] = {"ID", "Name", "Value", "Status"};
constexpr std::string_view kDmonGroupHeaders[] = {"ID", "Name"};
constexpr std::string_view kAlarmItemHeaders[] = {"ID",    "Code",     "Name",  "Message",
                                                  "Group", "Disabled", "Delay", "Addr"};
constexpr std::string_view kAlarmHistoryHeaders[] = {"Name",   "Code", "Message",  "Value",
                                                     "Action", "Time", "Confirmed"};
constexpr std::string_view kContactHeaders[] = {"UID", "Name", "Email", "Phone", "Enabled", "NoticeType"};
constexpr std::string_view kDeviceHeaders[] = {"ID", "Alias", "Driver", "Station"};
constexpr std::string_view kDriverHeaders[] = {"ID", "Name", "Description"};
constexpr std::string_view kBoxGroupHeaders[] = {"ID", "Name", "Node", "ParentID"};
constexpr std::string_view kControlGroupHeaders[] = {"UID", "Name", "Type"};
constexpr std::string_view kHistoryChannelHeaders[] = {"UID", "Name", "Addr", "Device", "DataType", "RegName"};
// Values is a single cell holding all of a history row's values, made by joined_compact.
constexpr std::string_view kHistoryDataHeaders[] = {"Time", "Values"};
constexpr std::string_view kBoxLocationHeaders[] = {"BoxID", "BoxNo", "Longitude", "Latitude", "Address"};

// The text is about as long as the list it comes from.
std::string joined_compact(json::RawList values) {
    json::TextSink text;
    text.reserve(values.text().size());
    json::Writer w(text, json::Writer::Style::Compact);
    // Elements are separated by a comma and a space, with no brackets: [1, null, "x"] becomes 1,
    // null, "x", and an empty list gives an empty cell.
    w.raw_elements(values, ", ");
    return text.take();
}

}  // namespace

std::span<const std::string_view> BoxRow::headers() { return kBoxHeaders; }
std::vector<std::string> BoxRow::cells(const BoxReg& box) {
    // Only Type, State and Net go through code tables, each with its own table. shared is a plain
    // flag shown as Y or N.
    return row_of(int_cell(box.id),
            text_cell(box.alias),
            text_cell(box.box_no),
            text_cell(box.group_name),
            code_cell(box.box_type, kBoxTypeTexts),
            code_cell(box.conn_state, kConnStateTexts),
            code_cell(box.net, kNetTypeTexts),
            int_cell(box.alarm_count),
            yes_no_cell(box.shared));
}

std::span<const std::string_view> DmonItemRow::headers() { return kDmonItemHeaders; }
std::vector<std::string> DmonItemRow::cells(const DmonItem& item) {
    // name is used as it is, with no dash, so an empty name gives an empty cell.
    return row_of(int_cell(item.id),
            item.name,
            text_cell(item.grp_name),
            code_cell(item.data_type, kDataTypeTexts),
            code_cell(item.privilege, kPrivilegeTexts),
            text_cell(item.unit));
}

std::span<const std::string_view> DmonValueRow::headers() { return kDmonValueHeaders; }
std::vector<std::string> DmonValueRow::cells(const DmonValue& value) {
    return row_of(int_cell(value.id), text_cell(value.name), raw_cell(value.value),
            code_cell(value.status, kValueStatusTexts));
}

std::span<const std::string_view> DmonGroupRow::headers() { return kDmonGroupHeaders; }
std::vector<std::string> DmonGroupRow::cells(const DmonGroup& group) { return row_of(int_cell(group.id), group.name); }

std::span<const std::string_view> AlarmItemRow::headers() { return kAlarmItemHeaders; }
std::vector<std::string> AlarmItemRow::cells(const AlarmItem& item) {
    // The Group cell is the dash both when there is no group and when the group has no name.
    return row_of(int_cell(item.id),
            int_cell(item.code),
            text_cell(item.name),
            text_cell(item.alarm_msg),
            text_cell(item.group ? item.group->name : std::nullopt),
            yes_no_cell(item.disabled),
            int_cell(item.delay_time),
            text_cell(item.addr_desc));
}

std::span<const std::string_view> AlarmHistoryRow::headers() { return kAlarmHistoryHeaders; }
std::vector<std::string> AlarmHistoryRow::cells(const AlarmHistory& entry) {
    // Cells follow header order: rn under Name, n under Code, m under Message, v under Value, a
    // under Action, t under Time. No cell shows the entry's i.
    return row_of(text_cell(entry.rn), text_cell(entry.n), text_cell(entry.m), raw_cell(entry.v),
            int_cell(entry.a),   int_cell(entry.t),  int_cell(entry.confirm_state));
}

std::span<const std::string_view> ContactRow::headers() { return kContactHeaders; }
std::vector<std::string> ContactRow::cells(const Contact& contact) {
    // Enabled uses the words true and false, unlike the Y and N of yes_no_cell.
    return row_of(int_cell(contact.uid),         text_cell(contact.name),        text_cell(contact.email),
            text_cell(contact.cellphone),  true_false_cell(contact.enabled), int_cell(contact.notice_type));
}

std::span<const std::string_view> DeviceRow::headers() { return kDeviceHeaders; }
std::vector<std::string> DeviceRow::cells(const DeviceItem& device) {
    return row_of(int_cell(device.id), text_cell(device.alias), text_cell(device.driver_name), int_cell(device.station));
}

std::span<const std::string_view> DriverRow::headers() { return kDriverHeaders; }
std::vector<std::string> DriverRow::cells(const DriverSpec& driver) {
    return row_of(int_cell(driver.id), text_cell(driver.name), text_cell(driver.desc));
}

std::span<const std::string_view> BoxGroupRow::headers() { return kBoxGroupHeaders; }
std::vector<std::string> BoxGroupRow::cells(const BoxGroup& group) {
    // pid fills the ParentID column and is shown in decimal like the ids.
    return row_of(int_cell(group.id), text_cell(group.name), text_cell(group.node), int_cell(group.pid));
}

std::span<const std::string_view> ControlGroupRow::headers() { return kControlGroupHeaders; }
std::vector<std::string> ControlGroupRow::cells(const ControlGroup& group) {
    return row_of(int_cell(group.uid), text_cell(group.name), int_cell(group.type));
}

std::span<const std::string_view> HistoryChannelRow::headers() { return kHistoryChannelHeaders; }
std::vector<std::string> HistoryChannelRow::cells(const HistoryChannel& channel) {
    // data_type goes through int_cell, not kDataTypeTexts, so 16 shows as "16" rather than Float.
    return row_of(int_cell(channel.uid),       text_cell(channel.name),     text_cell(channel.addr_desc),
            text_cell(channel.dev_alias), int_cell(channel.data_type), text_cell(channel.reg_name));
}

std::span<const std::string_view> HistoryDataRow::headers() { return kHistoryDataHeaders; }
std::vector<std::string> HistoryDataRow::cells(const HistoryRow& row) {
    // The time is the integer t as it is, with no date formatting.
    return row_of(int_cell(row.t), joined_compact(row.c));
}

std::span<const std::string_view> BoxLocationRow::headers() { return kBoxLocationHeaders; }
std::vector<std::string> BoxLocationRow::cells(const BoxLocation& location) {
    // Longitude and latitude go through format_optional_number, so 116.0 shows as 116 and a value
    // that is not finite shows as the dash.
    return row_of(int_cell(location.box_id), text_cell(location.box_no), format_optional_number(location.shown_longitude),
            format_optional_number(location.shown_latitude), text_cell(location.shown_address));
}

// A value that is not finite has no number to show, like an absent one.
std::string format_optional_number(std::optional<double> number) {
    // -0.0 is finite and prints as "-0", while infinity and NaN take the dash.
    if (!number || !std::isfinite(*number)) return std::string(kAbsent);
    return json::format_f64_positional(*number);
}

}  // namespace nuvracli
