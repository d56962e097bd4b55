// The group commands: list, add, rename and delete box groups.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_group_command(const GroupCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
