// Request URLs, parsed by curl's own URL parser so that what we check is what curl sends to.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace nuvracli::http {

struct Url {
    std::string text;    // the normalized URL, as requested and as named in errors
    std::string scheme;  // "http" or "https"
    std::string host;    // lower case; an IPv6 address in brackets
    long port = 0;       // the scheme's default port when the URL names none

    // Same scheme, host and port.
    bool same_origin(const Url& other) const;
};

// The URL, or a "builder error" with the parser's message as cause; schemes other than
// http and https are refused. The parser is curl's, so the first parse starts the runtime
// (runtime.h), whose failure is this one's.
Result<Url> parse_url(std::string_view text);

}  // namespace nuvracli::http
