// The box commands: list, get, add, rename, delete, info and memo of the account's gateway boxes.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_box_command(const BoxCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
