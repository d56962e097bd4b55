// Text from the platform as a terminal is to show it. A terminal acts on its control characters
// instead of showing them: a server's text could retitle the window, clear the screen or write
// over lines already printed. Those characters are written as visible escapes; every other byte
// goes out as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace nuvracli {

// The C0 controls but line feed and tab (which keep their layout), DEL, and the C1 controls.
constexpr bool is_shown_escaped(char32_t code) {
    return (code < 0x20 && code != '\n' && code != '\t') || (code >= 0x7F && code <= 0x9F);
}

// The visible form of a character that is shown escaped: "\u{1b}", in lower-case hex without
// leading zeros. All of it is printable ASCII, so its length is also its width in columns.
class TerminalEscape {
public:
    explicit TerminalEscape(char32_t code);
    std::string_view text() const { return {text_.data(), size_}; }

private:
    std::array<char, 8> text_{};
    size_t size_ = 0;
};

// A character shown escaped: where it starts, its length in bytes (C1 controls take two in
// UTF-8), and its code point.
struct EscapedCharacter {
    size_t at;
    size_t length;
    char32_t code;
};

// The first character at or after `from` that is shown escaped. Bytes that are not well-formed
// UTF-8 are no such character: they go out as they are.
std::optional<EscapedCharacter> find_shown_escaped(std::string_view text, size_t from);

// True when all eight bytes of `word` are printable ASCII (0x20 to 0x7E).
constexpr bool all_printable_ascii(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighs = 0x8080808080808080;
    const uint64_t below_space = (word - 0x20 * kOnes) & ~word;  // a high bit where a byte is < 0x20
    const uint64_t delete_or_above = word | (word + kOnes);       // a high bit where a byte is >= 0x7F
    return ((below_space | delete_or_above) & kHighs) == 0;
}

// The number of bytes at the start of `text` that are printable ASCII, counted eight at a time:
// each shows as itself, one column wide. Inline, as it runs on every cell of a table.
inline size_t printable_ascii_prefix(std::string_view text) {
    size_t count = 0;
    while (text.size() - count >= sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + count, sizeof word);
        if (!all_printable_ascii(word)) break;
        count += sizeof word;
    }
    return count;
}

// Hands `text` to `write` as a terminal is to show it, a piece at a time: each run of bytes that
// stands as it is, each escape. A text with nothing to escape goes out whole, in one piece.
template <class Write>
void write_terminal_text(std::string_view text, Write&& write) {
    size_t run = 0;
    while (auto escaped = find_shown_escaped(text, run)) {
        write(text.substr(run, escaped->at - run));
        write(TerminalEscape(escaped->code).text());
        run = escaped->at + escaped->length;
    }
    write(text.substr(run));
}

}  // namespace nuvracli
