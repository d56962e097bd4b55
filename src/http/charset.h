// Decoding a response body to UTF-8 the way the WHATWG Encoding standard does: labels,
// byte-order marks, and U+FFFD for every malformed sequence (see text_decoder.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/text_pieces.h"

namespace nuvracli::http {

enum class Decoder {
    Utf8,         // ours, with the standard's replacement of malformed sequences
    Utf16,        // iconv, in two-byte code units
    Iconv,        // iconv, in bytes
    Replacement,  // labels kept only to stop their use: any input is one U+FFFD
    UserDefined,  // bytes 0x80..0xFF as U+F780..U+F7FF
};

struct Encoding {
    std::string_view name;        // the standard's name, e.g. "GBK"
    std::string_view iconv_name;  // empty unless an iconv decoder
    Decoder decoder;
};

// Every encoding a label can name, in the standard's order.
std::vector<Encoding> known_encodings();

// The encoding a label names (surrounding white space and ASCII case ignored), if any.
std::optional<Encoding> encoding_for_label(std::string_view label);

// The value of the `charset` parameter of a Content-Type value, quotes removed.
std::optional<std::string> charset_parameter(std::string_view content_type);

// The UTF-8 text of a body, by its Content-Type's charset (UTF-8 when absent or unknown) unless a
// leading byte-order mark names another (the mark is dropped), in one string with room for `room`
// bytes more: the bytes joined as they are when they already are that text (valid UTF-8, read as
// UTF-8, no byte-order mark), else decoded. Each piece is given back once it is joined or decoded,
// and the decoded text is gathered in pieces of its own before it is joined, so that the text of
// a body received in pieces costs about its own size or the body's, whichever is larger (a body
// that came whole is one piece, given back once all of it is used). Throws std::bad_alloc when
// out of memory, as the standard containers do.
std::string decode_body(TextPieces bytes, std::optional<std::string_view> content_type, size_t room);

}  // namespace nuvracli::http
