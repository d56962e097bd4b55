// How long a response's body is, by its header block, checked before anything else is believed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.h"
#include "http/request.h"

namespace nuvracli::http {

// The body length that the headers announce, or none when they announce none (no
// Content-Length, or a Transfer-Encoding, whose own framing rules apply). Each Content-Length
// must be one decimal number within 0..2^63-1 or a comma-separated list of them, and every value
// given must be the same; otherwise the reply cannot be framed, and the error's message says why,
// naming the header.
Result<std::optional<uint64_t>> announced_body_length(const std::vector<Header>& headers);

}  // namespace nuvracli::http
