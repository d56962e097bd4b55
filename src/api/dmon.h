// The platform's monitoring-point records: point definitions, their groups and read values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/reader.h"
#include "json/record_list.h"
#include "json/raw_value.h"
#include "json/writer.h"

namespace nuvracli {

// One monitoring point.
struct DmonItem {
    int64_t id = 0;
    std::string name;
    std::optional<int64_t> grp_id;
    std::optional<std::string> grp_name;
    std::optional<std::string> dev_alias;
    std::optional<int32_t> station;
    std::optional<int32_t> data_type;  // DataType code
    std::optional<int32_t> privilege;  // Privilege code
    std::optional<std::string> unit;
    std::optional<std::string> memo;
    std::optional<int32_t> int_digits;
    std::optional<int32_t> frac_digits;
    std::optional<bool> traffic_saving;
    std::optional<float> dead_value;
    std::optional<int32_t> encoding;  // Encoding code
    std::optional<int32_t> char_count;
    std::optional<int32_t> reg_id;
    std::optional<std::string> reg_name;
    std::optional<int32_t> addr;
    std::optional<int32_t> sub_addr;
    std::optional<std::string> tag_name;
    std::optional<int32_t> sort;

    static json::Parse<DmonItem> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One monitoring-point group with its points.
struct DmonGroupList {
    std::optional<int64_t> id;
    std::optional<std::string> name;
    json::RecordList<DmonItem> items;

    static json::Parse<DmonGroupList> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One monitoring-point group alone.
struct DmonGroup {
    int64_t id = 0;
    std::string name;

    static json::Parse<DmonGroup> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The value of one monitoring point as read from its box.
struct DmonValue {
    int64_t id = 0;
    std::optional<std::string> name;
    std::optional<json::RawValue> value;
    std::optional<int32_t> status;  // ValueStatus code
    std::optional<std::string> timestamp;
    std::optional<int32_t> data_type;  // DataType code
    std::optional<std::string> box_no;
    std::optional<int32_t> conn_state;  // a plain number, not the box connection code

    static json::Parse<DmonValue> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The body of reading values: members in this order, absent ones left out.
struct GetDmonValueRequest {
    std::optional<std::vector<int64_t>> ids;
    std::optional<std::vector<std::string>> names;
    std::optional<std::vector<std::string>> groupnames;
    std::optional<int32_t> time_out;  // milliseconds

    std::string body() const;
};

// The body of writing one value: members in this order; an absent `flag` is written as null.
struct SetDmonValueRequest {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> groupname;
    std::optional<int32_t> value_type;
    std::string value;
    std::optional<bool> flag;

    std::string body() const;
};

// The box whose values are read or written: its identifier, or else its number.
using DmonBox = std::variant<int64_t, std::string>;

// The paths of the monitoring-point requests; a box number goes in percent-encoded.
std::string dmon_grouped_path(int64_t box_id);
std::string dmon_groups_path(int64_t box_id);
std::string dmon_value_read_path(const DmonBox& box);
std::string dmon_value_write_path(const DmonBox& box);
std::string dmon_delete_path(int64_t box_id);

}  // namespace nuvracli
