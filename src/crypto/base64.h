// Standard Base64 (RFC 4648 alphabet "+" and "/") with "=" padding, strict in what it reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace nuvracli {

// Padded standard Base64 of `bytes`, without line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Decodes canonical padded standard Base64 only: every character from the alphabet, the length a
// multiple of four with "=" padding exactly where needed, and the unused low bits of the last
// symbol zero. Anything else (a line break included) fails with a message that names the problem,
// e.g. "Invalid symbol 10, offset 8.", "Invalid padding", "Invalid input length",
// "Invalid last symbol 66, offset 38.".
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace nuvracli
