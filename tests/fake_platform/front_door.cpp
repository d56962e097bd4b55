#include "fake_platform/front_door.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <memory>

#include <openssl/ssl.h>

#include "fake_platform/request_stream.h"
#include "fake_platform/test_certificate.h"

namespace nuvracli::fake {
namespace {

constexpr int kPollMilliseconds = 50;

SSL_CTX* tls_context(std::string& error) {
    const auto& certificate = test_certificate();
    if (!certificate) {
        error = certificate.error();
        return nullptr;
    }
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(context, certificate->cert_path.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, certificate->key_path.c_str(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(context);
        error = "the TLS server does not accept the test certificate";
        return nullptr;
    }
    // A record of TLS's own then ends a read with nothing, instead of blocking it for the next.
    SSL_CTX_clear_mode(context, SSL_MODE_AUTO_RETRY);
    return context;
}

// A client's end of a connection: plain, or TLS over it.
class ClientSide {
public:
    ClientSide(int fd, SSL* ssl) : socket_(fd), ssl_(ssl) {}
    ~ClientSide() {
        if (ssl_ == nullptr) return;
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
    }
    ClientSide(const ClientSide&) = delete;
    ClientSide& operator=(const ClientSide&) = delete;

    int fd() const { return socket_.fd(); }
    // Bytes TLS has already decrypted, which poll cannot see.
    bool holds_bytes() const { return ssl_ != nullptr && SSL_pending(ssl_) > 0; }
    // How many bytes came into `buffer`: 0 when TLS had only records of its own, none when the
    // client is done.
    std::optional<std::size_t> read(char* buffer, std::size_t size) {
        if (ssl_ == nullptr) {
            const ssize_t got = ::recv(socket_.fd(), buffer, size, 0);
            return got > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(got)) : std::nullopt;
        }
        std::size_t got = 0;
        if (SSL_read_ex(ssl_, buffer, size, &got) == 1) return got;
        if (SSL_get_error(ssl_, 0) == SSL_ERROR_WANT_READ) return 0;
        return std::nullopt;
    }
    bool write(std::string_view data) {
        std::size_t written = 0;
        return ssl_ != nullptr ? SSL_write_ex(ssl_, data.data(), data.size(), &written) == 1
                               : send_all(socket_.fd(), data);
    }

private:
    Socket socket_;
    SSL* ssl_;
};

// The client's end, after the TLS handshake when there is TLS; null when the handshake fails.
// A client that never completes one holds nothing up for long.
std::unique_ptr<ClientSide> open_client(int fd, SSL_CTX* tls) {
    if (tls == nullptr) return std::make_unique<ClientSide>(fd, nullptr);
    const timeval handshake_limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &handshake_limit, sizeof handshake_limit);
    SSL* ssl = SSL_new(tls);
    if (ssl == nullptr || SSL_set_fd(ssl, fd) != 1 || SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        Socket closed(fd);
        return nullptr;
    }
    return std::make_unique<ClientSide>(fd, ssl);
}

int local_port(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    return ntohs(address.sin_port);
}

}  // namespace

FrontDoor::FrontDoor(int port, int server_port, bool tls) : server_port_(server_port) {
    if (tls && (tls_ = tls_context(start_error_)) == nullptr) return;
    Listener listener = listen_on_loopback(port);
    if (!listener.error.empty()) {
        start_error_ = listener.error;
        return;
    }
    listener_ = std::move(listener.socket);
    port_ = listener.port;
    acceptor_ = std::thread([this] { accept_loop(); });
}

FrontDoor::~FrontDoor() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    connections_.join_all();
    SSL_CTX_free(tls_);
}

std::optional<RequestHead> FrontDoor::take_head(int peer_port) {
    std::lock_guard lock(mutex_);
    auto heads = heads_.find(peer_port);
    if (heads == heads_.end() || heads->second.empty()) return std::nullopt;
    RequestHead head = std::move(heads->second.front());
    heads->second.pop_front();
    return head;
}

void FrontDoor::accept_loop() {
    accept_each(listener_.fd(), stopping_,
                [this](int client) { connections_.start([this, client] { serve(client); }); });
}

// Passes bytes both ways until the server is done with the connection. A request's head is
// kept before its bytes go on, so that the server never handles a request whose head is not
// here yet. When the client goes, the server still answers what it has: its end is only half
// closed.
void FrontDoor::serve(int client_fd) {
    auto client = open_client(client_fd, tls_);
    if (!client) return;
    Socket server = connect_to_loopback(server_port_);
    const int peer_port = server.fd() < 0 ? -1 : local_port(server.fd());
    if (peer_port < 0) return;
    RequestStream requests;
    bool client_open = true;
    auto close_client = [&] {
        client_open = false;
        ::shutdown(server.fd(), SHUT_WR);
    };
    pollfd polled[2] = {{client->fd(), POLLIN, 0}, {server.fd(), POLLIN, 0}};
    char chunk[16 * 1024];
    while (!stopping_) {
        polled[0].fd = client_open ? client->fd() : -1;
        const bool held = client_open && client->holds_bytes();
        const int ready = ::poll(polled, 2, held ? 0 : kPollMilliseconds);
        if (ready < 0 && errno != EINTR) break;
        if (held || (client_open && polled[0].revents != 0)) {
            const auto got = client->read(chunk, sizeof chunk);
            if (!got) {
                close_client();
            } else if (*got > 0) {
                const std::string_view bytes(chunk, *got);
                requests.feed(bytes);
                {
                    std::lock_guard lock(mutex_);
                    for (auto& head : requests.take_heads()) heads_[peer_port].push_back(std::move(head));
                }
                if (!send_all(server.fd(), bytes)) break;
            }
        }
        if (polled[1].revents != 0) {
            const ssize_t got = ::recv(server.fd(), chunk, sizeof chunk, 0);
            if (got <= 0) break;
            if (client_open && !client->write(std::string_view(chunk, static_cast<std::size_t>(got)))) close_client();
        }
    }
    std::lock_guard lock(mutex_);
    heads_.erase(peer_port);
}

}  // namespace nuvracli::fake
