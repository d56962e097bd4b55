#include "cli/run.h"

namespace nuvracli {

// Stand-in until the command flows are in place.
Status run(Commands, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
