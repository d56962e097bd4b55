#include "json/text_sink.h"

#include "base/json_string.h"

namespace nuvracli::json {

void TextSink::append_json_string(std::string_view text) {
    append_string(text_, text);
    settle();
}

}  // namespace nuvracli::json
