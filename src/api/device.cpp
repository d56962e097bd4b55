/*
 * Maps device and driver records to their JSON names with one field table each, and builds three
 * GET paths from a box, a box type or a device number. Every field may be absent. params stays as
 * raw JSON, and regs stays as a list of raw values.
 */
#include "api/device.h"

#include <fmt/format.h>

#include "json/record.h"

namespace nuvracli {

namespace {

// station is read as a 32-bit integer, so a quoted number such as "1" fails rather than being
// converted.
constexpr json::Field<DeviceItem> kDeviceItemFields[] = {
    json::id<&DeviceItem::id>("id"),
    json::text<&DeviceItem::alias>("alias"),
    json::text<&DeviceItem::driver_name>("driverName"),
    json::i32<&DeviceItem::station>("station"),
    json::raw<&DeviceItem::params>("params"),
};
constexpr json::RecordSpec<DeviceItem> kDeviceItemSpec{"struct DeviceItem", "", kDeviceItemFields};

constexpr json::Field<DriverSpec> kDriverSpecFields[] = {
    json::id<&DriverSpec::id>("id"),
    json::text<&DriverSpec::name>("name"),
    json::text<&DriverSpec::desc>("desc"),
    json::raw_list<&DriverSpec::regs>("regs"),
};
constexpr json::RecordSpec<DriverSpec> kDriverSpecSpec{"struct DriverSpec", "", kDriverSpecFields};

}  // namespace

json::Parse<DeviceItem> DeviceItem::deserialize(json::Reader& r) { return json::read_record(r, kDeviceItemSpec); }
void DeviceItem::serialize(json::Writer& w) const { json::write_record(w, *this, kDeviceItemSpec); }

json::Parse<DriverSpec> DriverSpec::deserialize(json::Reader& r) { return json::read_record(r, kDriverSpecSpec); }
void DriverSpec::serialize(json::Writer& w) const { json::write_record(w, *this, kDriverSpecSpec); }

std::string device_list_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/device", box_id); }

// The argument is a box type, not a box identifier: type 2 gives /api/device/spec/2.
std::string driver_list_path(int32_t box_type) { return fmt::format("/api/device/spec/{}", box_type); }

std::string device_registers_path(int64_t device_id) { return fmt::format("/api/device/{}/spec", device_id); }

}  // namespace nuvracli
