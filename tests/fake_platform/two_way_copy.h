// The loop of the test servers that stand between a client and a server (the platform's front
// door, the proxy's tunnels and forwarded requests): bytes passed on both ways as they come.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include "fake_platform/client_end.h"

namespace nuvracli::fake {

// Passes bytes both ways until the server is done with the connection, a write to it fails or
// `stopping` is set. `on_client_bytes`, when given, sees each piece from the client before it goes
// on. When the client goes (or takes no more), the server still answers what it has: its end is
// only half closed.
void copy_both_ways(ClientEnd& client, int server, const std::atomic<bool>& stopping,
                    const std::function<void(std::string_view)>& on_client_bytes = {});

}  // namespace nuvracli::fake
