/*
 * Looks up headers by name regardless of ASCII case and hands out the body as a view or as decoded
 * text, each body read first reporting any body failure kept from the send.
 */
#include "http/response.h"

#include "http/ascii.h"

namespace nuvracli::http {

std::optional<std::string_view> Response::header(std::string_view name) const {
    for (const auto& header : headers) {
        if (equals_ignoring_ascii_case(header.name, name)) return header.value;
    }
    return std::nullopt;
}

Result<std::string_view> Response::read_body() {
    if (body_failure) return std::unexpected(*body_failure);
    return body.view();
}

Result<std::string> Response::take_text() && {
    if (body_failure) return std::unexpected(std::move(*body_failure));
    return std::move(body).take_text(header("Content-Type"));
}

}  // namespace nuvracli::http
