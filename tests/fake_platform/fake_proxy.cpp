#include "fake_platform/fake_proxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace nuvracli::fake {
namespace {

using namespace std::chrono_literals;

constexpr int kPollMilliseconds = 50;
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Waits until `fd` has something to read; false once the proxy stops or the socket fails.
bool wait_readable(int fd, const std::atomic<bool>& stopping) {
    pollfd polled{fd, POLLIN, 0};
    while (!stopping) {
        const int ready = ::poll(&polled, 1, kPollMilliseconds);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
    return false;
}

bool send_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads a request head up to its blank line; the bytes after it go to `rest`.
std::optional<std::string> read_head(int fd, std::string& rest, const std::atomic<bool>& stopping) {
    std::string buffer;
    while (buffer.size() < kMaxHeadBytes) {
        if (auto end = buffer.find("\r\n\r\n"); end != std::string::npos) {
            rest = buffer.substr(end + 4);
            buffer.resize(end);
            return buffer;
        }
        if (!wait_readable(fd, stopping)) return std::nullopt;
        char chunk[4096];
        const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
        if (received <= 0) return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(received));
    }
    return std::nullopt;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct Head {
    ProxiedRequest request;
    std::string version;
};

std::optional<Head> parse_head(std::string_view text) {
    std::size_t line_end = text.find("\r\n");
    std::string_view line = text.substr(0, line_end);
    const std::size_t first_space = line.find(' ');
    const std::size_t last_space = line.rfind(' ');
    if (first_space == std::string_view::npos || first_space == last_space) return std::nullopt;
    Head head{{std::string(line.substr(0, first_space)),
               std::string(line.substr(first_space + 1, last_space - first_space - 1)),
               {}},
              std::string(line.substr(last_space + 1))};
    while (line_end != std::string_view::npos) {
        const std::size_t start = line_end + 2;
        line_end = text.find("\r\n", start);
        line = text.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        head.request.headers.add(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
    }
    return head;
}

struct Endpoint {
    std::string host;
    std::string port;
};

// "host:port", "[v6]:port" or "host" (then `default_port`).
std::optional<Endpoint> split_authority(std::string_view authority, std::string_view default_port) {
    std::string_view host = authority;
    std::string_view port = default_port;
    const std::size_t colon = authority.rfind(':');
    const std::size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || port.empty()) return std::nullopt;
    return Endpoint{std::string(host), std::string(port)};
}

std::optional<Socket> connect_to(const Endpoint& endpoint) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &found) != 0) return std::nullopt;
    std::optional<Socket> connected;
    for (addrinfo* candidate = found; candidate != nullptr && !connected; candidate = candidate->ai_next) {
        Socket socket(::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol));
        if (socket.fd() >= 0 && ::connect(socket.fd(), candidate->ai_addr, candidate->ai_addrlen) == 0) {
            connected.emplace(std::move(socket));
        }
    }
    ::freeaddrinfo(found);
    return connected;
}

// Copies bytes both ways until either side closes or the proxy stops.
void relay(int client, int origin, std::string_view to_origin_first, const std::atomic<bool>& stopping) {
    if (!send_all(origin, to_origin_first)) return;
    pollfd polled[2] = {{client, POLLIN, 0}, {origin, POLLIN, 0}};
    while (!stopping) {
        const int ready = ::poll(polled, 2, kPollMilliseconds);
        if (ready < 0 && errno != EINTR) return;
        for (int side = 0; side < 2 && ready > 0; ++side) {
            if (polled[side].revents == 0) continue;
            char chunk[16 * 1024];
            const ssize_t received = ::recv(polled[side].fd, chunk, sizeof chunk, 0);
            if (received <= 0) return;
            if (!send_all(polled[1 - side].fd, std::string_view(chunk, static_cast<std::size_t>(received)))) return;
        }
    }
}

constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBadGateway = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

void tunnel(int client, const Head& head, std::string_view rest, const std::atomic<bool>& stopping) {
    auto endpoint = split_authority(head.request.target, "");
    if (!endpoint) {
        send_all(client, kBadRequest);
        return;
    }
    auto origin = connect_to(*endpoint);
    if (!origin) {
        send_all(client, kBadGateway);
        return;
    }
    if (send_all(client, "HTTP/1.1 200 Connection established\r\n\r\n")) relay(client, origin->fd(), rest, stopping);
}

// The hop-by-hop fields of the proxy leg stay here; the origin leg is one request long.
bool is_hop_header(std::string_view name) {
    return equals_ignoring_case(name, "Proxy-Connection") || equals_ignoring_case(name, "Proxy-Authorization") ||
           equals_ignoring_case(name, "Connection") || equals_ignoring_case(name, "Keep-Alive");
}

void forward(int client, const Head& head, std::string_view rest, const std::atomic<bool>& stopping) {
    constexpr std::string_view scheme = "http://";
    std::string_view target = head.request.target;
    if (!target.starts_with(scheme)) {
        send_all(client, kBadRequest);
        return;
    }
    target.remove_prefix(scheme.size());
    const std::size_t path_start = std::min(target.find('/'), target.find('?'));
    std::string_view rest_of_target = path_start == std::string_view::npos ? "" : target.substr(path_start);
    std::string origin_form = rest_of_target.starts_with('/') ? std::string(rest_of_target)
                                                               : fmt::format("/{}", rest_of_target);
    auto endpoint = split_authority(target.substr(0, path_start), "80");
    auto origin = endpoint ? connect_to(*endpoint) : std::nullopt;
    if (!origin) {
        send_all(client, endpoint ? kBadGateway : kBadRequest);
        return;
    }
    std::string out = fmt::format("{} {} {}\r\n", head.request.method, origin_form, head.version);
    for (const auto& header : head.request.headers) {
        if (!is_hop_header(header.name)) out += fmt::format("{}: {}\r\n", header.name, header.value);
    }
    out += "Connection: close\r\n\r\n";
    out += rest;
    relay(client, origin->fd(), out, stopping);
}

}  // namespace

FakeProxy::FakeProxy() {
    Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener.fd() < 0 || ::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener.fd(), 16) != 0 ||
        ::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        start_error_ = fmt::format("fake proxy cannot listen on 127.0.0.1: errno {}", errno);
        return;
    }
    port_ = ntohs(address.sin_port);
    listen_fd_ = listener.release();
    acceptor_ = std::thread([this] { accept_loop(); });
}

FakeProxy::~FakeProxy() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& connection : connections_) connection.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string FakeProxy::base_url() const { return fmt::format("http://127.0.0.1:{}", port_); }

std::vector<ProxiedRequest> FakeProxy::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void FakeProxy::clear_seen() {
    std::lock_guard lock(mutex_);
    seen_.clear();
}

void FakeProxy::accept_loop() {
    while (wait_readable(listen_fd_, stopping_)) {
        const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, client] { serve(client); });
    }
}

void FakeProxy::serve(int client_fd) {
    Socket client(client_fd);
    std::string rest;
    auto text = read_head(client.fd(), rest, stopping_);
    if (!text) return;
    auto head = parse_head(*text);
    if (!head) {
        send_all(client.fd(), kBadRequest);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(head->request);
    }
    if (head->request.method == "CONNECT") {
        tunnel(client.fd(), *head, rest, stopping_);
    } else {
        forward(client.fd(), *head, rest, stopping_);
    }
}

}  // namespace nuvracli::fake
