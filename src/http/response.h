// What came back: the final response of a request, after any redirects were followed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "http/body.h"
#include "http/request.h"

namespace nuvracli::http {

struct Response {
    int status = 0;
    std::vector<Header> headers{};  // in the order received, names as the server wrote them
    // The whole body (see body.h); empty when body_failure is set, and for a 2xx answer to a
    // request that said it would not read it.
    Body body{};
    // The failure that broke the body off after the headers had arrived ("error reading a
    // body from connection"). Kept here rather than failing the send, so that it is reported
    // by whoever reads the body, and only if they do.
    std::optional<CliError> body_failure{};

    // The first value of a header, the name compared without regard to ASCII case.
    std::optional<std::string_view> header(std::string_view name) const;

    // The body bytes (a view into this response), or the body failure. A failed answer's text is
    // joined for it first (see Body::view).
    Result<std::string_view> read_body();

    // The body as UTF-8 text, taken out of this response: decoded by the charset of its
    // Content-Type (the body's own bytes when they already are UTF-8), or the body failure.
    Result<std::string> take_text() &&;
};

}  // namespace nuvracli::http
