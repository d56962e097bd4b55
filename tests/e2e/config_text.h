// The text of a config.toml that the tests write for a server of their own.
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace nuvracli::e2e {

// The required lines for `server` and a client pair (none by default, secret in plain text), then
// the `extra` lines.
inline std::string config_text(std::string_view server, std::string_view extra = "", std::string_view client_id = "",
                               std::string_view client_secret = "") {
    return fmt::format("server = \"{}\"\nclient_id = \"{}\"\nclient_secret = \"{}\"\n{}", server, client_id,
                       client_secret, extra);
}

}  // namespace nuvracli::e2e
