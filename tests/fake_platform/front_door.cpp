/*
 * Accepts loopback connections, optionally over TLS, and relays each one to the platform's HTTP
 * server. It parses the relayed request bytes and stores each head under the port of the relay's
 * own connection to the server. The server sees that port as its client's port, which lets
 * take_head pair a handled request with its head. Heads for one connection stay in arrival order
 * and are discarded when that connection ends.
 */
#include "fake_platform/front_door.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <openssl/ssl.h>

#include "fake_platform/client_end.h"
#include "fake_platform/request_stream.h"
#include "fake_platform/two_way_copy.h"

namespace nuvracli::fake {
namespace {

SSL_CTX* tls_context(const TestCertificate& certificate, std::string& error) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(context, certificate.cert_path.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, certificate.key_path.c_str(), SSL_FILETYPE_PEM) != 1) {
        // SSL_CTX_free accepts a null context, so one cleanup covers every failed step.
        SSL_CTX_free(context);
        error = "the TLS server does not accept the test certificate";
        return nullptr;
    }
    // A record of TLS's own then ends a read with nothing, instead of blocking it for the next.
    SSL_CTX_clear_mode(context, SSL_MODE_AUTO_RETRY);
    return context;
}

int local_port(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    return ntohs(address.sin_port);
}

}  // namespace

FrontDoor::FrontDoor(int port, int server_port, const TestCertificate* tls) : server_port_(server_port) {
    // The TLS context is built before listening, so a bad certificate leaves no listener and no
    // thread.
    if (tls != nullptr && (tls_ = tls_context(*tls, start_error_)) == nullptr) return;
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
    // The context is freed only after every thread that could use it for a handshake has been
    // joined.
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
                [this](int client) {
                    ++connections_accepted_;
                    connections_.start([this, client] { serve(client); });
                });
}

// The bytes pass both ways; a request's head is kept before its bytes go on, so that the server
// never handles a request whose head is not here yet.
void FrontDoor::serve(int client_fd) {
    auto client = open_client(client_fd, tls_);
    if (!client) return;
    Socket server = connect_to_loopback(server_port_);
    // The server reports this connection's local port as its client's port. A failed connect or
    // getsockname gives -1 and ends the connection.
    const int peer_port = server.fd() < 0 ? -1 : local_port(server.fd());
    if (peer_port < 0) return;
    RequestStream requests;
    copy_both_ways(*client, server.fd(), stopping_, [&](std::string_view bytes) {
        requests.feed(bytes);
        std::lock_guard lock(mutex_);
        for (auto& head : requests.take_heads()) heads_[peer_port].push_back(std::move(head));
    });
    std::lock_guard lock(mutex_);
    // Erased when the connection ends, so a later connection given the same local port does not
    // inherit unread heads.
    heads_.erase(peer_port);
}

}  // namespace nuvracli::fake
