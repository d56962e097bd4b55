#include "http/body.h"

#include "http/charset.h"

namespace nuvracli::http {

namespace {

// Room for the words that an error's message puts before a body's text, so that they go in
// without the text moving elsewhere.
constexpr size_t kRoomBeforeFailureText = 4096;

}  // namespace

std::string_view Body::view() {
    if (auto* pieces = std::get_if<TextPieces>(&bytes_)) return pieces->join_in_place();
    return std::get<BodyBuffer>(bytes_).view();
}

// A whole body is decoded as the one piece it is.
std::string Body::take_text(std::optional<std::string_view> content_type) && {
    if (auto* whole = std::get_if<BodyBuffer>(&bytes_)) bytes_ = TextPieces(std::move(*whole));
    return decode_body(std::move(std::get<TextPieces>(bytes_)), content_type, kRoomBeforeFailureText);
}

}  // namespace nuvracli::http
