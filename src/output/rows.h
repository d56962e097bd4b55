// The table row types: for each listed record, its column headers and its cell texts.
//
// Cells follow one set of rules: a text as it is, an integer in decimal, a raw JSON value as compact
// JSON, a code through its display table, and "-" for anything absent.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/alarm.h"
#include "api/box_api.h"
#include "api/contact.h"
#include "api/control.h"
#include "api/device.h"
#include "api/dmon.h"
#include "api/group.h"
#include "api/history.h"
#include "api/location.h"

namespace nuvracli {

// The Group cell shows group_name, which the box listing sets.
struct BoxRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const BoxReg& box);
};
struct DmonItemRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const DmonItem& item);
};
struct DmonValueRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const DmonValue& value);
};
struct DmonGroupRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const DmonGroup& group);
};
struct AlarmItemRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const AlarmItem& item);
};
struct AlarmHistoryRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const AlarmHistory& entry);
};
struct ContactRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const Contact& contact);
};
struct DeviceRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const DeviceItem& device);
};
struct DriverRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const DriverSpec& driver);
};
struct BoxGroupRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const BoxGroup& group);
};
struct ControlGroupRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const ControlGroup& group);
};
struct HistoryChannelRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const HistoryChannel& channel);
};
struct HistoryDataRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const HistoryRow& row);
};
// The position cells show the shown_* fields, which the location command sets.
struct BoxLocationRow {
    static std::span<const std::string_view> headers();
    static std::vector<std::string> cells(const BoxLocation& location);
};

// "-" when absent; otherwise the shortest digits that read back, never in exponent form, with no
// fraction for whole values (39.0 gives "39", 1e21 a 1 and 21 zeros).
std::string format_optional_number(std::optional<double> number);

}  // namespace nuvracli
