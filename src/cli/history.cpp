#include "cli/history.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_history_command(const HistoryCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
