// The body of a response, held the way its reader will take it.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "http/body_buffer.h"

namespace nuvracli::http {

// A successful answer's bytes arrive in a BodyBuffer, which grows in place whatever their
// length. Any other answer's bytes are the text its error shows: they are kept as a string, so
// that the error's message takes that string over rather than copying it.
class Body {
public:
    Body() = default;
    // A body given whole, as a test writes one: implicit, so that a response is an aggregate.
    template <class Text>
        requires std::convertible_to<const Text&, std::string_view>
    Body(const Text& text) : bytes_(std::string(std::string_view(text))) {}
    explicit Body(BodyBuffer bytes) : bytes_(std::move(bytes)) {}
    explicit Body(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string_view view() const {
        if (const auto* text = std::get_if<std::string>(&bytes_)) return *text;
        return std::get<BodyBuffer>(bytes_).view();
    }

    // The bytes as one string: the string held, or a copy of a buffer's bytes.
    std::string take() && {
        if (auto* text = std::get_if<std::string>(&bytes_)) return std::move(*text);
        return std::string(view());
    }

private:
    std::variant<BodyBuffer, std::string> bytes_;
};

}  // namespace nuvracli::http
