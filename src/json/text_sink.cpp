#include "json/text_sink.h"

#include "base/json_string.h"

namespace nuvracli::json {

// Most texts need no escape at all: those are copied whole.
void TextSink::append_json_string(std::string_view text) {
    if (is_plain_string(text)) {
        text_.push_back('"');
        text_.append(text);
        text_.push_back('"');
    } else {
        append_string(text_, text);
    }
    settle();
}

}  // namespace nuvracli::json
