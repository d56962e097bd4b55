// The standard reason phrases of the registered HTTP status codes.
#pragma once

#include <string>
#include <string_view>

namespace nuvracli::http {

// The phrase of a registered status code, else "<unknown status code>".
std::string_view reason_phrase(int status);

// The status and its phrase, for example "500 Internal Server Error".
std::string status_line_text(int status);

}  // namespace nuvracli::http
