#include "cli/control.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_control_command(const ControlCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
