#include "json/text_sink.h"

#include <algorithm>
#include <array>

#include "base/json_string.h"

namespace nuvracli::json {

namespace {

// The bytes that JSON strings escape: the quote, the backslash and the control characters.
constexpr auto kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

bool needs_escape(char c) { return kNeedsEscape[static_cast<unsigned char>(c)]; }

}  // namespace

// Most texts need no escape at all: those are copied whole.
void TextSink::append_json_string(std::string_view text) {
    if (std::none_of(text.begin(), text.end(), needs_escape)) {
        text_.push_back('"');
        text_.append(text);
        text_.push_back('"');
    } else {
        append_string(text_, text);
    }
    settle();
}

}  // namespace nuvracli::json
