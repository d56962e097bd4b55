// The platform's alarm records: alarm items and their page, the alarm history, alarm groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/record_list.h"
#include "json/raw_value.h"
#include "json/writer.h"

namespace nuvracli {

// The alarm group that an alarm item belongs to.
struct AlarmGroupRef {
    std::optional<int64_t> uid;
    std::optional<std::string> name;

    static json::Parse<AlarmGroupRef> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One alarm condition of a box.
struct AlarmItem {
    std::optional<int64_t> id;
    std::optional<int32_t> code;
    std::optional<std::string> name;
    std::optional<std::string> alarm_msg;
    std::optional<AlarmGroupRef> group;
    bool disabled = false;
    std::optional<int32_t> delay_time;
    std::optional<std::string> addr_desc;
    std::optional<int32_t> condition1;
    std::optional<double> operand1;
    std::optional<int32_t> condition2;
    std::optional<double> operand2;
    std::optional<int32_t> cond_method;
    bool execute_on_edge = false;
    std::optional<int32_t> float_precision;
    std::optional<double> dead_value;
    std::optional<std::string> dev_alias;
    std::optional<std::string> reg_name;

    static json::Parse<AlarmItem> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The platform's page of alarm items; only its items are printed.
struct AlarmListResponse {
    std::optional<std::string> total_count;
    json::RecordList<AlarmItem> items;

    static json::Parse<AlarmListResponse> deserialize(json::Reader& r);
};

// One entry of a box's alarm history (the platform's short keys).
struct AlarmHistory {
    std::optional<std::string> rn;    // name
    std::optional<std::string> n;     // code
    std::optional<std::string> m;     // message
    std::optional<json::RawValue> v;  // value
    std::optional<int32_t> a;         // action
    std::optional<int64_t> t;         // time
    std::optional<int64_t> i;         // identifier
    std::optional<int32_t> confirm_state;

    static json::Parse<AlarmHistory> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One alarm group of a box with its contacts, kept as the platform sent them.
struct AlarmGroupInfo {
    std::optional<int64_t> uid;
    std::optional<std::string> name;
    std::optional<std::string> memo;
    json::RawList contacts;

    static json::Parse<AlarmGroupInfo> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// --- requests ---

// The body of a new alarm group.
struct AddAlarmGroupRequest {
    int64_t box_id = 0;
    std::string name;
    std::optional<std::string> memo;
    std::optional<std::vector<int64_t>> cuids;  // contact UIDs

    // Compact JSON, members in declaration order, absent ones left out.
    std::string body() const;
};

// One page of at most 100 alarm items from the first on; later pages are never asked for.
std::string alarm_list_path(int64_t box_id);
std::string alarm_list_body();

// The limit goes into the query only when it is given.
std::string alarm_history_path(int64_t box_id, int64_t begin, int64_t end, std::optional<int32_t> limit);

std::string alarm_confirm_path(int64_t uid);
inline constexpr std::string_view kAlarmConfirmBody = "{}";

inline constexpr std::string_view kAlarmGroupsPath = "/api/v2/alarm/group/get";
std::string alarm_groups_body(int64_t box_id);

// PUT adds a group.
inline constexpr std::string_view kAlarmGroupPath = "/api/v2/alarm/group";

inline constexpr std::string_view kAlarmGroupDeletePath = "/api/v2/alarm/group/del";
std::string alarm_group_delete_body(int64_t box_id, int64_t uid);

// The body is the list of alarm item IDs.
std::string alarm_delete_path(int64_t box_id);

}  // namespace nuvracli
