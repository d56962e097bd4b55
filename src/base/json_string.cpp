#include "base/json_string.h"

namespace nuvracli::json {

namespace {

struct Escape {
    std::array<char, 6> text;
    size_t size;
};

// The escapes of one letter; every other byte that kEscapedBytes marks is \u00xx.
constexpr char escape_letter(unsigned char byte) {
    switch (byte) {
        case '"': return '"';
        case '\\': return '\\';
        case '\b': return 'b';
        case '\t': return 't';
        case '\n': return 'n';
        case '\f': return 'f';
        case '\r': return 'r';
        default: return 0;
    }
}

// Made from kEscapedBytes, so that the bytes escaped and the bytes with an escape are the same.
constexpr auto kEscapes = [] {
    constexpr char hex[] = "0123456789abcdef";
    std::array<Escape, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (!kEscapedBytes[c]) continue;
        const char letter = escape_letter(static_cast<unsigned char>(c));
        table[c] = letter != 0 ? Escape{{'\\', letter}, 2}
                               : Escape{{'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]}, 6};
    }
    return table;
}();

}  // namespace

std::string_view escape_of(unsigned char byte) {
    const Escape& escape = kEscapes[byte];
    return {escape.text.data(), escape.size};
}

void append_string(std::string& out, std::string_view text) {
    write_string(text, [&out](std::string_view piece) { out.append(piece); });
}

}  // namespace nuvracli::json
