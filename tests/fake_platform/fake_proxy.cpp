/*
 * Runs a forward HTTP proxy on a loopback port. An acceptor thread hands each connection to a
 * worker. The worker reads the request head, records it in seen_, then either tunnels a CONNECT or
 * rewrites an absolute-form request into origin form and sends it on. In both cases the origin is
 * reached by resolving the target's authority, and bytes are then copied both ways. Workers and
 * test code share seen_ only under mutex_.
 */
#include "fake_platform/fake_proxy.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "fake_platform/client_end.h"
#include "fake_platform/loopback_socket.h"
#include "fake_platform/request_head.h"
#include "fake_platform/two_way_copy.h"

namespace nuvracli::fake {
namespace {

constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// Reads a request head up to its blank line; the bytes after it go to `rest`.
std::optional<std::string> read_head(int fd, std::string& rest, const std::atomic<bool>& stopping) {
    std::string buffer;
    // The terminator is searched for before each read, so a head is accepted only if its blank
    // line is found while fewer than 64 KiB are buffered. A chunk that crosses the limit ends the
    // loop without being searched.
    while (buffer.size() < kMaxHeadBytes) {
        if (auto end = buffer.find("\r\n\r\n"); end != std::string::npos) {
            // These are body bytes, or a tunnelling client's first bytes, that arrived in the same
            // reads. The caller sends them on before copying anything else.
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

struct Endpoint {
    std::string host;
    std::string port;
};

// "host:port", "[v6]:port" or "host" (then `default_port`).
std::optional<Endpoint> split_authority(std::string_view authority, std::string_view default_port) {
    std::string_view host = authority;
    std::string_view port = default_port;
    // A colon separates a port only if it comes after the last ']'. So "[::1]:8080" gives host
    // "::1" and port "8080", while "[::1]" keeps the default port.
    const std::size_t colon = authority.rfind(':');
    const std::size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // An empty default port makes a port mandatory, so a CONNECT target without one, or "host:",
    // is refused.
    if (host.empty() || port.empty()) return std::nullopt;
    return Endpoint{std::string(host), std::string(port)};
}

// Tries each address getaddrinfo returns, in order, and stops at the first that connects. A failed
// lookup or no successful connect yields none.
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

constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBadGateway = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

void tunnel(ClientEnd& client, const RequestHead& head, std::string_view rest, const std::atomic<bool>& stopping) {
    auto endpoint = split_authority(head.target, "");
    if (!endpoint) {
        client.write(kBadRequest);
        return;
    }
    auto origin = connect_to(*endpoint);
    if (!origin) {
        client.write(kBadGateway);
        return;
    }
    // The 200 goes out before any origin bytes, and leftover client bytes reach the origin before
    // copying starts, so nothing is lost or reordered. If either send fails, nothing is copied.
    if (client.write("HTTP/1.1 200 Connection established\r\n\r\n") && send_all(origin->fd(), rest)) {
        copy_both_ways(client, origin->fd(), stopping);
    }
}

// The hop-by-hop fields of the proxy leg stay here; the origin leg is one request long.
bool is_hop_header(std::string_view name) {
    // The Proxy-* fields are meant for this proxy. Connection and Keep-Alive are replaced by the
    // Connection: close that forward appends.
    return equals_ignoring_case(name, "Proxy-Connection") || equals_ignoring_case(name, "Proxy-Authorization") ||
           equals_ignoring_case(name, "Connection") || equals_ignoring_case(name, "Keep-Alive");
}

void forward(ClientEnd& client, const RequestHead& head, std::string_view rest, const std::atomic<bool>& stopping) {
    constexpr std::string_view scheme = "http://";
    std::string_view target = head.target;
    if (!target.starts_with(scheme)) {
        client.write(kBadRequest);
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
        client.write(endpoint ? kBadGateway : kBadRequest);
        return;
    }
    std::string out = fmt::format("{} {} {}\r\n", head.method, origin_form, head.version);
    for (const auto& header : head.headers) {
        if (!is_hop_header(header.name)) out += fmt::format("{}: {}\r\n", header.name, header.value);
    }
    // Connection: close makes the origin end the connection after its one response. Body bytes
    // already read follow the head.
    out += "Connection: close\r\n\r\n";
    out += rest;
    if (send_all(origin->fd(), out)) copy_both_ways(client, origin->fd(), stopping);
}

}  // namespace

FakeProxy::FakeProxy() {
    Listener listener = listen_on_loopback(0);
    if (!listener.error.empty()) {
        start_error_ = "fake proxy " + listener.error;
        return;
    }
    port_ = listener.port;
    listen_fd_ = listener.socket.release();
    acceptor_ = std::thread([this] { accept_loop(); });
}

// stopping_ is set first so waits can end. The acceptor is joined before the workers so that no
// new worker starts after join_all, and the listening socket closes only once nothing uses it.
FakeProxy::~FakeProxy() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    connections_.join_all();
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
    accept_each(listen_fd_, stopping_, [this](int client) { connections_.start([this, client] { serve(client); }); });
}

// A request is recorded after parsing but before its origin is tried, so one answered with 502
// still counts. A head that cannot be read is dropped silently and is not recorded.
void FakeProxy::serve(int client_fd) {
    ClientEnd client(client_fd, nullptr);
    std::string rest;
    auto text = read_head(client.fd(), rest, stopping_);
    if (!text) return;
    auto head = parse_request_head(*text);
    if (!head) {
        client.write(kBadRequest);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        seen_.push_back({head->method, head->target, head->headers});
    }
    if (head->method == "CONNECT") {
        tunnel(client, *head, rest, stopping_);
    } else {
        forward(client, *head, rest, stopping_);
    }
}

}  // namespace nuvracli::fake
