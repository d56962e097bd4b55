// The platform's box group record, without the group's boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"

namespace nuvracli {

struct BoxGroup {
    std::optional<int64_t> id;
    std::optional<std::string> name;
    std::optional<std::string> node;
    std::optional<int64_t> pid;  // the parent group

    static json::Parse<BoxGroup> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The paths of the group requests.
inline constexpr std::string_view kGroupsPath = "/api/client/v2/box/grouped/without/box";
inline constexpr std::string_view kAddGroupPath = "/api/client/group";
inline constexpr std::string_view kRenameGroupPath = "/api/client/v2/box/group/mgt";
std::string group_path(int64_t group_id);

// The bodies of adding a group (under its parent when there is one) and of renaming one.
std::string add_group_body(std::string_view name, std::optional<int64_t> parent);
std::string rename_group_body(int64_t group_id, std::string_view name);

}  // namespace nuvracli
