// Plain sockets on the loopback interface, for the servers of the tests. Connected sockets send
// without delay (TCP_NODELAY).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace nuvracli::fake {

// How long the servers' loops wait for a socket before they look whether they are to stop.
inline constexpr int kPollMilliseconds = 50;

// Owns a descriptor and closes it.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket();
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A listening socket on 127.0.0.1 at `port` (0: any free one) and the port it got, or why not.
struct Listener {
    Socket socket;
    int port = 0;
    std::string error;  // empty when listening
};
Listener listen_on_loopback(int port);

// A socket connected to 127.0.0.1 at `port`; its descriptor is -1 when that fails.
Socket connect_to_loopback(int port);

// Waits until `fd` has something to read; false once `stopping` is set or the socket fails.
bool wait_readable(int fd, const std::atomic<bool>& stopping);

bool send_all(int fd, std::string_view data);

// Accepts connections on `listener` until `stopping` is set, handing each descriptor to `take`.
void accept_each(int listener, const std::atomic<bool>& stopping, const std::function<void(int)>& take);

}  // namespace nuvracli::fake
