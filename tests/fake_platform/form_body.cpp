/*
 * Decodes a form body by splitting it at '&' and each pair at its first '=', then decoding both
 * halves. A single malformed escape makes the whole body fail.
 */
#include "fake_platform/form_body.h"

#include <charconv>

namespace nuvracli::fake {
namespace {

std::optional<std::string> decode_component(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // A '%' needs two characters after it. In "a%4", i is 1 and 1 + 2 >= 3, so decoding
            // fails.
            if (i + 2 >= text.size()) return std::nullopt;
            unsigned byte = 0;
            const char* first = text.data() + i + 1;
            auto [end, error] = std::from_chars(first, first + 2, byte, 16);
            // Both characters must be hex digits. "%4z" stops after one character and fails.
            if (error != std::errc{} || end != first + 2) return std::nullopt;
            out += static_cast<char>(byte);
            i += 2;
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<FormField>> decode_form(std::string_view body) {
    std::vector<FormField> fields;
    if (body.empty()) return fields;
    std::size_t start = 0;
    // The <= means a trailing '&' yields a last, empty field. For example, "a=1&" gives a=1
    // followed by an empty name with an empty value.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        std::size_t equals = pair.find('=');
        auto name = decode_component(pair.substr(0, equals));
        auto value = decode_component(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        fields.push_back({std::move(*name), std::move(*value)});
        start = end + 1;
    }
    return fields;
}

}  // namespace nuvracli::fake
