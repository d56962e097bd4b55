#include "cli/group.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_group_command(const GroupCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
