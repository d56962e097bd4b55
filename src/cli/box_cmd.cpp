#include "cli/box_cmd.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_box_command(const BoxCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
