// The platform's control group record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/raw_value.h"
#include "json/value.h"
#include "json/writer.h"

namespace nuvracli {

// One control (write) group of the account.
struct ControlGroup {
    std::optional<int64_t> uid;
    std::optional<std::string> name;
    std::optional<int32_t> type;
    std::optional<json::RawList> control_options;

    static json::Parse<ControlGroup> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// --- requests ---

inline constexpr std::string_view kControlGroupsPath = "/api/v2/control/groups";

// GET of one group.
std::string control_group_path(int64_t group_id);

// PUT adds a group from its definition as given.
inline constexpr std::string_view kControlGroupPath = "/api/v2/control/group";

inline constexpr std::string_view kControlGroupDeletePath = "/api/v2/control/group/del";
// {"uids":[...]}
std::string control_groups_delete_body(std::span<const int64_t> uids);

inline constexpr std::string_view kControlWritePath = "/api/v2/control/group/write/value";

// A value to write to a group named by uid, by name, by both or by neither; the platform reads the
// members in this order, so this is a record rather than a key/value map.
struct ControlWriteRequest {
    std::optional<int64_t> uid;
    std::optional<std::string> name;
    json::Value value;

    // Compact JSON, members in declaration order, absent ones left out.
    std::string body() const;
};

}  // namespace nuvracli
