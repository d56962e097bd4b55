// The location command: where the given boxes are.
#pragma once

#include <string>

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_location_command(const LocationCommand& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
