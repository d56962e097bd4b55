// The config command: set, show and reset config.toml. It loads what it needs itself.
#pragma once

#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_config_command(const ConfigCommands::Value& command, OutputMode mode);

}  // namespace nuvracli
