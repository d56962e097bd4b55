// Request URLs, parsed by curl's own URL parser so that what we check is what curl sends to.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace nuvracli::http {

struct Url {
    std::string text;    // the normalized URL, as requested: its user name and password too, which curl sends
    std::string scheme;  // "http" or "https"
    std::string host;    // lower case; an IPv6 address in brackets
    long port = 0;       // the scheme's default port when the URL names none

    // Same scheme, host and port.
    bool same_origin(const Url& other) const;
    // `text` as a message names it: url_without_credentials of it. Exact on curl's text, whose
    // authority always ends at the "/" of a path and never holds an "@" but the one before the host.
    std::string shown() const;
};

// `url` with what stands between its "://" (or its start) and the last "@" of its authority
// written "***": the user name and password. The authority ends at the first "/", "?" or "#", so
// that an "@" of the path, query or fragment is shown as it is. For a URL text that is not parsed,
// such as the configured server as `config show` prints it.
std::string url_without_credentials(std::string_view url);

// The URL, or a "builder error" with the parser's message as cause; schemes other than
// http and https are refused. The parser is curl's, so the first parse starts the runtime
// (runtime.h), whose failure is this one's.
Result<Url> parse_url(std::string_view text);

}  // namespace nuvracli::http
