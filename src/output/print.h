// Writing results on standard output in the program's fixed forms.
#pragma once

#include <string_view>

#include "cli/error.h"

namespace nuvracli {

// Writes the bytes to standard output and flushes; a failed write (a closed pipe) is an error.
Status write_stdout(std::string_view text);

// A status message: the line itself in text mode, {"status":"ok","message":"..."} in JSON mode.
Status print_status(std::string_view message, bool text_mode);

}  // namespace nuvracli
