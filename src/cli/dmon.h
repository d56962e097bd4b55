// The monitoring-point commands: list points and groups, read and write values, delete points.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_dmon_command(const DmonCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
