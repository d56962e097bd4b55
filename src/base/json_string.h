// JSON string form shared by every writer: the escapes of the records and the token file.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace nuvracli::json {

// Appends `text` as a JSON string: quote and backslash escaped, \b \t \n \f \r,
// other control characters as \u00xx (lower-case hex), everything else as UTF-8.
void append_string(std::string& out, std::string_view text);

// The bytes that JSON strings escape: the quote, the backslash and the control characters.
inline constexpr auto kEscapedBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// True when no byte of `text` is escaped, so that its JSON string is the text between quotes.
inline bool is_plain_string(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return kEscapedBytes[static_cast<unsigned char>(c)]; });
}

}  // namespace nuvracli::json
