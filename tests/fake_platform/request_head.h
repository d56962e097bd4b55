// The head of an HTTP/1.1 request as it came: its request line and its header fields in the
// order they were sent, names as the client spelled them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fake_platform/header_list.h"

namespace nuvracli::fake {

struct RequestHead {
    std::string method;
    std::string target;   // as sent, not decoded
    std::string version;  // "HTTP/1.1"
    HeaderList headers;
};

// `text` is the head without the blank line that ends it; nothing when it is no request head.
std::optional<RequestHead> parse_request_head(std::string_view text);

}  // namespace nuvracli::fake
