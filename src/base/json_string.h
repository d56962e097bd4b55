// JSON string form shared by every writer: the escapes of the records and the token file.
#pragma once

#include <string>
#include <string_view>

namespace nuvracli::json {

// Appends `text` as a JSON string: quote and backslash escaped, \b \t \n \f \r,
// other control characters as \u00xx (lower-case hex), everything else as UTF-8.
void append_string(std::string& out, std::string_view text);

}  // namespace nuvracli::json
