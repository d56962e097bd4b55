// Signed 64-bit decimal text: an optional single sign, then ASCII digits and nothing else.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

namespace nuvracli::json {

// The failure texts are the integer parser's own: "cannot parse integer from empty string",
// "invalid digit found in string", "number too large to fit in target type",
// "number too small to fit in target type" (whichever the digits reach first).
std::expected<int64_t, std::string_view> parse_decimal_i64(std::string_view text);

}  // namespace nuvracli::json
