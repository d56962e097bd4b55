#include "fake_platform/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fmt/format.h>

namespace nuvracli::fake {
namespace {

sockaddr_in loopback_address(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Each write goes out at once. Under Nagle's algorithm a small write waits for the peer to
// acknowledge the one before it, which a client that waits for the rest of an answer delays by
// some 40 ms: the servers' timings would measure that, not the client.
void send_without_delay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// Only descriptors of zero or more are closed; a moved-from or released Socket holds -1.
Socket::~Socket() {
    if (fd_ >= 0) ::close(fd_);
}

// Without the self-move check the descriptor would be closed and then kept as a dead number.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Listener listen_on_loopback(int port) {
    // SOCK_CLOEXEC keeps the descriptor out of processes spawned later, such as the openssl tool.
    Listener listener{Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), 0, {}};
    const int on = 1;
    sockaddr_in address = loopback_address(port);
    // The chain stops at the first failing call; getsockname reads the bound address back, so a
    // request for port 0 returns the port the kernel chose.
    socklen_t length = sizeof address;
    if (listener.socket.fd() < 0 ||
        ::setsockopt(listener.socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(listener.socket.fd(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener.socket.fd(), 64) != 0 ||
        ::getsockname(listener.socket.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is that of the failing call; port stays 0, and the Socket, which may be open, is
        // returned with the error.
        listener.error = fmt::format("cannot listen on 127.0.0.1 port {}: errno {}", port, errno);
        return listener;
    }
    listener.port = ntohs(address.sin_port);
    return listener;
}

Socket connect_to_loopback(int port) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = loopback_address(port);
    // A failed connect returns an empty Socket and the half-made one is closed by its destructor;
    // when socket() itself failed, its -1 is returned as it is.
    if (socket.fd() >= 0 && ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Socket();
    }
    if (socket.fd() >= 0) send_without_delay(socket.fd());
    return socket;
}

bool wait_readable(int fd, const std::atomic<bool>& stopping) {
    pollfd polled{fd, POLLIN, 0};
    while (!stopping) {
        // Any event counts as ready, errors and hangups included, so the caller's next read
        // reports them; a timeout loops back to check stopping, and EINTR is retried.
        const int ready = ::poll(&polled, 1, kPollMilliseconds);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
    return false;
}

bool send_all(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE; a partial
        // send drops what went out and loops for the rest, while 0 or an error returns false.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void accept_each(int listener, const std::atomic<bool>& stopping, const std::function<void(int)>& take) {
    while (wait_readable(listener, stopping)) {
        // A failed accept sleeps 10 ms so the loop does not spin while the listener keeps polling
        // readable.
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            send_without_delay(client);
            // From here `take` owns the descriptor; accept_each never closes it.
            take(client);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

}  // namespace nuvracli::fake
