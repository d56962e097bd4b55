// ASCII-only case and white-space rules of HTTP texts (names, labels, parameters).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace nuvracli::http {

// Only 'A' to 'Z' change, whatever the locale; bytes of 0x80 and above pass through, so UTF-8 text
// keeps its bytes.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ascii_lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) { return ascii_lower(c); });
    return text;
}

inline bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Texts of different lengths compare unequal; each side is lowered by its own projection.
    return std::ranges::equal(a, b, {}, [](char c) { return ascii_lower(c); }, [](char c) { return ascii_lower(c); });
}

// Vertical tab is not counted, so trim_ascii_whitespace keeps it.
inline bool is_ascii_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

inline std::string_view trim_ascii_whitespace(std::string_view text) {
    while (!text.empty() && is_ascii_whitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_whitespace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace nuvracli::http
