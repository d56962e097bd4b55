#include "base/terminal_text.h"

namespace nuvracli {

namespace {

// In UTF-8, U+0080 to U+00BF are this byte followed by the code point's own byte.
constexpr unsigned char kLatin1SupplementLead = 0xC2;

// The character shown escaped that starts at `at`, if one does.
std::optional<EscapedCharacter> escaped_at(std::string_view text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return is_shown_escaped(byte) ? std::optional(EscapedCharacter{at, 1, byte}) : std::nullopt;
    if (byte != kLatin1SupplementLead || at + 1 == text.size()) return std::nullopt;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < 0x80 || !is_shown_escaped(second)) return std::nullopt;
    return EscapedCharacter{at, 2, second};
}

}  // namespace

TerminalEscape::TerminalEscape(char32_t code) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    for (char c : std::string_view("\\u{")) text_[size_++] = c;
    if (code >= 0x10) text_[size_++] = kHexDigits[(code >> 4) & 0xF];
    text_[size_++] = kHexDigits[code & 0xF];
    text_[size_++] = '}';
}

std::optional<EscapedCharacter> find_shown_escaped(std::string_view text, size_t from) {
    for (size_t at = from; at < text.size(); ++at) {
        at += printable_ascii_prefix(text.substr(at));
        if (at == text.size()) break;
        if (auto escaped = escaped_at(text, at)) return escaped;
    }
    return std::nullopt;
}

}  // namespace nuvracli
