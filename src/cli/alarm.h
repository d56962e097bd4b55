// The alarm commands: alarm items, history, confirmation and alarm groups.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_alarm_command(const AlarmCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
