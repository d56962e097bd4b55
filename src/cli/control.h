// The control commands: list, get, add, delete and write control groups.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_control_command(const ControlCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
