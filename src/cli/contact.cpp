#include "cli/contact.h"

namespace nuvracli {

// Placeholder until the family's handler is built.
Status run_contact_command(const ContactCommands::Value&, ApiClient&, OutputMode) { return fail("This command is not available yet"); }

}  // namespace nuvracli
