// The history commands: query recorded data, list and delete history items.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_history_command(const HistoryCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
