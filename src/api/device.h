// The platform's device records: devices behind a box and the drivers of a box type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/raw_value.h"
#include "json/writer.h"

namespace nuvracli {

// One device connected to a box.
struct DeviceItem {
    std::optional<int64_t> id;
    std::optional<std::string> alias;
    std::optional<std::string> driver_name;
    std::optional<int32_t> station;
    std::optional<json::RawValue> params;

    static json::Parse<DeviceItem> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One device driver available for a box type.
struct DriverSpec {
    std::optional<int64_t> id;
    std::optional<std::string> name;
    std::optional<std::string> desc;
    std::optional<json::RawList> regs;

    static json::Parse<DriverSpec> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// --- requests (all GET) ---

std::string device_list_path(int64_t box_id);
std::string driver_list_path(int32_t box_type);
std::string device_registers_path(int64_t device_id);

}  // namespace nuvracli
