// The form a command's results and its error report take: chosen once, by the global --json.
#pragma once

namespace nuvracli {

enum class OutputMode { text, json };

}  // namespace nuvracli
