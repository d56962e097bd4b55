/*
 * Percent-encodes text one byte at a time through one shared loop, append_encoded. The loop takes
 * a predicate for the bytes it keeps and a choice of what a space becomes. Form bodies and URL
 * components differ only in those two choices.
 */
#include "http/form.h"

namespace nuvracli::http {

namespace {

bool is_ascii_alnum(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// A form keeps '*' and encodes '~'; the component set below does the reverse.
bool kept_in_form(unsigned char byte) {
    return is_ascii_alnum(byte) || byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

bool kept_in_component(unsigned char byte) {
    return is_ascii_alnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

enum class Space { Percent, Plus };

void append_encoded(std::string& out, std::string_view text, bool (*kept)(unsigned char), Space space) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char byte : text) {
        if (kept(byte)) {
            out += static_cast<char>(byte);
        } else if (byte == ' ' && space == Space::Plus) {
            out += '+';
        } else {
            // Every other byte becomes '%' and two upper-case hex digits, each byte of a multibyte
            // UTF-8 character separately: 0xE5 gives the high nibble 14, 'E', and the low nibble
            // 5, so "%E5".
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
}

}  // namespace

std::string form_urlencode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        append_encoded(out, name, kept_in_form, Space::Plus);
        out += '=';
        append_encoded(out, value, kept_in_form, Space::Plus);
    }
    return out;
}

std::string percent_encode_component(std::string_view text) {
    std::string out;
    append_encoded(out, text, kept_in_component, Space::Percent);
    return out;
}

}  // namespace nuvracli::http
