// One programmed answer of the fake platform.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "fake_platform/header_list.h"

namespace nuvracli::fake {

struct Reply {
    int status = 200;
    // Sent as given, after the status line; Content-Length is the server's own.
    HeaderList headers{};
    std::string body{};
    // Sent as the Content-Type header; empty sends none.
    std::string content_type = "application/json";
    // Waited before the status line goes out (cut short when the platform stops).
    std::chrono::milliseconds delay{0};
    // When set, Content-Length still announces the whole body, but only this many
    // bytes of it are sent before the connection is closed.
    std::optional<std::size_t> cut_body_at{};

    static Reply json(std::string body, int status = 200);
    // A success without a body or a Content-Type.
    static Reply empty(int status = 200);
    static Reply redirect(std::string location, int status = 302);
};

}  // namespace nuvracli::fake
