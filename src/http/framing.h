// What a response's header block says of its status and of its body's length, checked before
// anything else is believed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "http/request.h"

namespace nuvracli::http {

// The code of a status line (without its CR LF): "HTTP/" and the version, one blank, three
// digits, then the end of the line or a blank before the reason phrase. A line of any other form
// cannot be read, and the error's message quotes it.
Result<int> status_code(std::string_view status_line);

// The body length that the headers announce, or none when they announce none (no
// Content-Length, or a Transfer-Encoding, whose own framing rules apply). Each Content-Length
// must be one decimal number within 0..2^63-1 or a comma-separated list of them, and every value
// given must be the same; otherwise the reply cannot be framed, and the error's message says why,
// naming the header.
Result<std::optional<uint64_t>> announced_body_length(const std::vector<Header>& headers);

}  // namespace nuvracli::http
