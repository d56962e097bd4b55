#include "cli/location.h"

namespace nuvracli {

// Placeholder until the location flow is built.
Status run_location_command(const LocationCommand&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
