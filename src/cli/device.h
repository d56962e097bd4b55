// The device commands: devices of a box, drivers of a box type, register descriptions.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_device_command(const DeviceCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
