// Carries out the one command of a run.
#pragma once

#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run(Commands command, OutputMode mode);

}  // namespace nuvracli
