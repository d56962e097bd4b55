#include "cli/dmon.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_dmon_command(const DmonCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
