#include "cli/alarm.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_alarm_command(const AlarmCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
