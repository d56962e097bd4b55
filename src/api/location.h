// The platform's box position record, with the position the location table shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace nuvracli {

// A box's reported and chosen position.
struct BoxLocation {
    std::optional<int64_t> box_id;
    std::optional<std::string> box_no;
    std::optional<double> longitude;
    std::optional<double> latitude;
    std::optional<int32_t> radius;
    std::optional<int32_t> location_fetch_type;
    std::optional<double> use_longitude;
    std::optional<double> use_latitude;
    std::optional<std::string> use_address;
    // Not JSON: the position chosen for display, set by the location command.
    std::optional<double> shown_longitude;
    std::optional<double> shown_latitude;
    std::optional<std::string> shown_address;

    static json::Parse<BoxLocation> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

}  // namespace nuvracli
