#include "cli/location.h"

#include <vector>

#include "api/location.h"
#include "cli/answer.h"
#include "cli/id_list.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

constexpr Msg kLocationsFailed{"获取 Nuvra 位置信息失败", "Failed to get Nuvra locations"};
constexpr Msg kLocationsUnreadable{"解析位置信息响应失败", "Failed to parse location response"};

// Fetch type 1 means the box uses the position set for it; any other, the one it reported.
// Each shown value comes from the chosen set alone, absent when that set lacks it.
constexpr int32_t kUseSetPosition = 1;

void choose_shown_position(BoxLocation& location) {
    if (location.location_fetch_type == kUseSetPosition) {
        location.shown_longitude = location.use_longitude;
        location.shown_latitude = location.use_latitude;
        location.shown_address = location.use_address;
    } else {
        location.shown_longitude = location.longitude;
        location.shown_latitude = location.latitude;
        location.shown_address.reset();
    }
}

}  // namespace

Status run_location_command(const LocationCommand& command, ApiClient& client, OutputMode mode) {
    const auto ids = parse_id_list(command.ids);
    auto sent = client.post(kBoxLocationPath, box_location_body(ids));
    auto locations = read_reply(with_context(std::move(sent), kLocationsFailed), json::read_list<BoxLocation>,
                                kLocationsUnreadable);
    if (!locations) return std::unexpected(std::move(locations.error()));
    for (auto& location : locations->value()) choose_shown_position(location);
    return print_list<BoxLocationRow>(locations->value(), mode);
}

}  // namespace nuvracli
