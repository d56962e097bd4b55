// The auth commands: log in and cache a token, show the cached token, forget it.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_auth_command(const AuthCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
