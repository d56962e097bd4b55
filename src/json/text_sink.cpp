#include "json/text_sink.h"

#include <algorithm>

#include "base/json_string.h"

namespace nuvracli::json {

namespace {

bool needs_escape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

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
