#include "cli/device.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_device_command(const DeviceCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
