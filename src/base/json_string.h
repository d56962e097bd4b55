// JSON string form shared by every writer: the escapes of the records and the token file.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace nuvracli::json {

// The bytes that JSON strings escape: the quote, the backslash and the control characters.
inline constexpr auto kEscapedBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// The escape of a byte that kEscapedBytes marks: \" \\ \b \t \n \f \r, the other control
// characters as \u00xx (lower-case hex).
std::string_view escape_of(unsigned char byte);

// Hands `text` as a JSON string to `write`, a piece at a time: the opening quote, each run of
// bytes that stands as it is, each escape, the closing quote. Nothing is built whole, so that a
// text of any length can go out as it is read.
template <class Write>
void write_string(std::string_view text, Write&& write) {
    write(std::string_view("\""));
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!kEscapedBytes[byte]) continue;
        write(text.substr(run, i - run));
        write(escape_of(byte));
        run = i + 1;
    }
    write(text.substr(run));
    write(std::string_view("\""));
}

// Appends `text` as a JSON string (write_string's form); everything but the escapes as UTF-8.
void append_string(std::string& out, std::string_view text);

// True when no byte of `text` is escaped, so that its JSON string is the text between quotes.
inline bool is_plain_string(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return kEscapedBytes[static_cast<unsigned char>(c)]; });
}

}  // namespace nuvracli::json
