#include "http/body.h"

#include "http/charset.h"

namespace nuvracli::http {

namespace {

// Room for the words that an error's message puts before the text of a failed answer, so that
// they go in without the text moving elsewhere.
constexpr size_t kRoomBeforeFailureText = 4096;

}  // namespace

std::string_view Body::view() const {
    if (auto* pieces = std::get_if<TextPieces>(&bytes_)) bytes_ = std::move(*pieces).join(kRoomBeforeFailureText);
    if (const auto* text = std::get_if<std::string>(&bytes_)) return *text;
    return std::get<BodyBuffer>(bytes_).view();
}

std::string Body::take_text(std::optional<std::string_view> content_type) && {
    if (auto* pieces = std::get_if<TextPieces>(&bytes_)) {
        return decode_body(std::move(*pieces), content_type, kRoomBeforeFailureText);
    }
    if (auto* text = std::get_if<std::string>(&bytes_)) return decode_body(std::move(*text), content_type);
    return decode_body(std::string(view()), content_type);
}

}  // namespace nuvracli::http
