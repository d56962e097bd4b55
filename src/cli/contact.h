// The contact commands: list, get, add, update and delete alarm contacts.
#pragma once

#include "api/client.h"
#include "cli/commands.h"
#include "base/error.h"

namespace nuvracli {

Status run_contact_command(const ContactCommands::Value& command, ApiClient& client, OutputMode mode);

}  // namespace nuvracli
