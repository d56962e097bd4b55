// The body of a response, held the way its reader will take it.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "http/body_buffer.h"
#include "http/text_pieces.h"

namespace nuvracli::http {

// A successful answer's bytes arrive in a BodyBuffer, which grows in place whatever their
// length. Any other answer's bytes are the text its error shows: they are kept in the pieces
// they arrived in, so that its error's message is made from them a piece at a time, each given
// back once it is used, rather than from a copy of them all.
class Body {
public:
    Body() = default;
    // A body given whole, as a test writes one: implicit, so that a response is an aggregate.
    // Throws std::bad_alloc when out of memory.
    template <class Text>
        requires std::convertible_to<const Text&, std::string_view>
    Body(const Text& text) : bytes_(BodyBuffer(std::string_view(text))) {}
    explicit Body(BodyBuffer bytes) : bytes_(std::move(bytes)) {}
    explicit Body(TextPieces bytes) : bytes_(std::move(bytes)) {}

    // The bytes in one view. A whole body's are viewed as they are; a failed answer's pieces are
    // first joined into one (TextPieces::join_in_place, which allocates and throws std::bad_alloc
    // when out of memory). After that its bytes are one piece, as a whole body's are, and the text
    // taken from them is made while all of them are still held: so an error's message takes the
    // text without a view.
    std::string_view view();

    // The bytes as UTF-8 text by the charset of `content_type` (see decode_body), taken out of
    // the body, with room before it for the words of an error's message. Throws std::bad_alloc
    // when out of memory.
    std::string take_text(std::optional<std::string_view> content_type) &&;

private:
    std::variant<BodyBuffer, TextPieces> bytes_;
};

}  // namespace nuvracli::http
