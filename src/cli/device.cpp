/*
 * Answers three read-only queries about a box: its devices, the drivers for a box type, and a
 * device's register description. Devices and drivers are parsed as lists of typed records and
 * printed as table rows. The register description is printed as the JSON it arrives as. Each
 * failure message carries the ID or type that was asked about.
 */
#include "cli/device.h"

#include <variant>

#include "api/device.h"
#include "cli/answer.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

constexpr Msg kListFailed{"获取设备列表(BoxID: {}) 失败", "Failed to get device list(BoxID: {})"};
constexpr Msg kListUnreadable{"解析设备列表响应失败", "Failed to parse device list response"};
constexpr Msg kDriversFailed{"获取驱动列表(BoxType: {}) 失败", "Failed to get driver list(BoxType: {})"};
constexpr Msg kDriversUnreadable{"解析驱动列表响应失败", "Failed to parse driver list response"};
constexpr Msg kRegistersFailed{"获取寄存器信息(DeviceID: {}) 失败", "Failed to get registers(DeviceID: {})"};
constexpr Msg kRegistersUnreadable{"解析寄存器信息响应失败", "Failed to parse registers response"};

// The box ID selects the path and also fills the failure message's placeholder.
Status carry_out(const DeviceCommands::List& list, ApiClient& client, OutputMode mode) {
    auto devices = read_reply(with_context(client.get(device_list_path(list.box_id)), kListFailed, list.box_id),
                             json::read_list<DeviceItem>, kListUnreadable);
    if (!devices) return std::unexpected(std::move(devices.error()));
    return print_list<DeviceRow>(devices->value(), mode);
}

// The box type selects the driver list and is repeated in the failure message.
Status carry_out(const DeviceCommands::Drivers& drivers, ApiClient& client, OutputMode mode) {
    auto specs = read_reply(
        with_context(client.get(driver_list_path(drivers.box_type)), kDriversFailed, drivers.box_type),
        json::read_list<DriverSpec>, kDriversUnreadable);
    if (!specs) return std::unexpected(std::move(specs.error()));
    return print_list<DriverRow>(specs->value(), mode);
}

// The reply is not mapped to a type, so every field the platform sends reaches the output.
Status carry_out(const DeviceCommands::Registers& registers, ApiClient& client, OutputMode mode) {
    auto description = read_json_reply(
        with_context(client.get(device_registers_path(registers.device_id)), kRegistersFailed, registers.device_id), kRegistersUnreadable);
    if (!description) return std::unexpected(std::move(description.error()));
    return print_json(description->value(), mode);
}

}  // namespace

// Dispatches on the subcommand's type through the overloads above.
Status run_device_command(const DeviceCommands::Value& command, ApiClient& client, OutputMode mode) {
    return std::visit([&](const auto& sub) { return carry_out(sub, client, mode); }, command);
}

}  // namespace nuvracli
