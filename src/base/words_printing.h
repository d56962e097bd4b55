// Test support: words of a command line or an environment as a reader would type them, on one line,
// so that a case without a name shows in failures and test listings as what it runs.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace nuvracli::testing_support {

inline bool needs_quotes(std::string_view word) {
    if (word.empty()) return true;
    for (unsigned char c : word) {
        if (c <= ' ' || c >= 0x7F || c == '"' || c == '\\') return true;
    }
    return false;
}

// Plain words stay bare; any other is quoted, with line breaks, tabs, quotes, backslashes and
// every byte outside printable ASCII escaped (a non-ASCII byte as \xNN, as it is written in the source).
inline void print_word(std::string_view word, std::ostream& os) {
    if (!needs_quotes(word)) {
        os << word;
        return;
    }
    os << '"';
    for (unsigned char c : word) {
        if (c == '"' || c == '\\') {
            os << '\\' << c;
        } else if (c == '\n') {
            os << "\\n";
        } else if (c == '\t') {
            os << "\\t";
        } else if (c < ' ' || c >= 0x7F) {
            constexpr std::string_view kHexDigits = "0123456789ABCDEF";
            os << "\\x" << kHexDigits[c >> 4] << kHexDigits[c & 0xF];
        } else {
            os << c;
        }
    }
    os << '"';
}

inline void print_words(std::span<const std::string_view> words, std::ostream& os) {
    if (words.empty()) {
        os << "(no words)";
        return;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) os << ' ';
        print_word(words[i], os);
    }
}

}  // namespace nuvracli::testing_support
