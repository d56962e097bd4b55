// libcurl's process-wide state is the program's runtime: main starts it once, before any client
// is made, and stops it when the command is over. It stays here, so that only this layer knows
// libcurl.
#pragma once

#include "base/error.h"

namespace nuvracli::http {

// Fails with libcurl's text for the reason.
Status start_runtime();

void stop_runtime();

}  // namespace nuvracli::http
