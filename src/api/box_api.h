// The platform's box records: a box's registration, the grouped box list and a box's network details.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/record_list.h"
#include "json/writer.h"

namespace nuvracli {

// One box as registered to the account.
struct BoxReg {
    int64_t id = 0;
    std::optional<std::string> alias;
    std::optional<std::string> box_no;
    std::optional<int32_t> box_type;    // BoxType code, -1 unknown
    std::optional<int32_t> conn_state;  // ConnState code, -1 unknown
    std::optional<int32_t> net;         // NetType code, -1 unknown
    std::optional<std::string> carrier;
    std::optional<int32_t> boxnet;
    int32_t alarm_count = 0;
    bool disabled = false;
    std::optional<int32_t> mode;
    bool power_lost = false;
    bool favorite = false;
    bool shared = false;
    bool given = false;
    bool owned = false;
    bool is_cellular = false;
    bool has_expired = false;
    // Not JSON: the group the box was listed under, set for the box table.
    std::optional<std::string> group_name;

    static json::Parse<BoxReg> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One box group with its boxes, as the grouped box list gives it.
struct BoxGroupList {
    std::optional<int64_t> id;
    std::optional<std::string> name;
    std::optional<std::string> node;
    json::RecordList<BoxReg> box_regs;

    static json::Parse<BoxGroupList> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// A box's network information.
struct BoxInfo {
    std::optional<int64_t> box_id;
    std::optional<std::string> ip;
    std::optional<std::string> dns;
    std::optional<int32_t> refresh_time;
    std::optional<std::string> firmware_version;
    std::optional<std::string> subnet_mask;
    std::optional<std::string> gateway;
    std::optional<std::string> primary_dns;
    std::optional<std::string> secondary_dns;

    static json::Parse<BoxInfo> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The body of registering a box: members in this order, absent ones left out.
struct AddBoxRequest {
    std::string alias;
    std::string box_no;
    std::string box_password;
    std::optional<int64_t> group_id;
    std::optional<std::string> group_name;

    std::string body() const;
};

// The paths of the box requests; a box number goes in percent-encoded.
inline constexpr std::string_view kGroupedBoxesPath = "/api/client/v2/box/grouped?lite=true";
inline constexpr std::string_view kAddBoxPath = "/api/client/box/reg";
std::string box_by_number_path(std::string_view box_no);
std::string box_alias_path(int64_t box_id);
std::string box_path(int64_t box_id);
std::string box_info_path(int64_t box_id);
std::string box_memo_path(int64_t box_id);

// The bodies of renaming a box and of setting its memo.
std::string box_alias_body(std::string_view alias);
std::string box_memo_body(std::string_view content);

}  // namespace nuvracli
