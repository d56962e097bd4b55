// Carries out the one command of a run.
#pragma once

#include "cli/commands.h"
#include "cli/error.h"

namespace nuvracli {

Status run(Commands command, OutputMode text_mode);

}  // namespace nuvracli
