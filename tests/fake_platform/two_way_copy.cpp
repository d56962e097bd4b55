/*
 * Relays bytes between a client end and a server socket in one poll loop; once the client side
 * ends, only the server's write half is shut, so replies keep coming until the server closes.
 */
#include "fake_platform/two_way_copy.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace nuvracli::fake {

void copy_both_ways(ClientEnd& client, int server, const std::atomic<bool>& stopping,
                    const std::function<void(std::string_view)>& on_client_bytes) {
    bool client_open = true;
    auto close_client = [&] {
        client_open = false;
        ::shutdown(server, SHUT_WR);
    };
    pollfd polled[2] = {{client.fd(), POLLIN, 0}, {server, POLLIN, 0}};
    char chunk[16 * 1024];
    while (!stopping) {
        // Poll ignores a negative fd, so a closed client no longer wakes the loop.
        polled[0].fd = client_open ? client.fd() : -1;
        const bool held = client_open && client.holds_bytes();
        // Bytes the client end already holds in its buffer wake no poll, so the wait drops to zero
        // while any are held.
        const int ready = ::poll(polled, 2, held ? 0 : kPollMilliseconds);
        if (ready < 0 && errno != EINTR) return;
        if (held || (client_open && polled[0].revents != 0)) {
            const auto got = client.read(chunk, sizeof chunk);
            if (!got) {
                close_client();
            } else if (*got > 0) {
                const std::string_view bytes(chunk, *got);
                if (on_client_bytes) on_client_bytes(bytes);
                if (!send_all(server, bytes)) return;
            }
        }
        if (polled[1].revents != 0) {
            const ssize_t got = ::recv(server, chunk, sizeof chunk, 0);
            // A server close or a read error ends the relay.
            if (got <= 0) return;
            if (client_open && !client.write(std::string_view(chunk, static_cast<std::size_t>(got)))) close_client();
        }
    }
}

}  // namespace nuvracli::fake
