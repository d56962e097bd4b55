#include "base/json_string.h"

namespace nuvracli::json {

namespace {

struct Escape {
    std::array<char, 6> text;
    size_t size;
};

constexpr auto kEscapes = [] {
    constexpr char hex[] = "0123456789abcdef";
    std::array<Escape, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = {{'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]}, 6};
    for (auto [byte, letter] : {std::pair{'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'},
                                {'\f', 'f'}, {'\r', 'r'}}) {
        table[static_cast<unsigned char>(byte)] = {{'\\', letter}, 2};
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
