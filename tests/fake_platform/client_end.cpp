/*
 * Wraps an accepted socket as the client's end for a test server. Reads and writes go straight to
 * the socket when there is no TLS session, and through OpenSSL when there is one. open_client does
 * the server-side handshake before any ClientEnd exists, so the object it returns is ready to use.
 * The destructor shuts the session down before the owned socket closes.
 */
#include "fake_platform/client_end.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <openssl/ssl.h>

namespace nuvracli::fake {

ClientEnd::~ClientEnd() {
    if (ssl_ == nullptr) return;
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
}

bool ClientEnd::holds_bytes() const { return ssl_ != nullptr && SSL_pending(ssl_) > 0; }

std::optional<std::size_t> ClientEnd::read(char* buffer, std::size_t size) {
    if (ssl_ == nullptr) {
        const ssize_t got = ::recv(socket_.fd(), buffer, size, 0);
        return got > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(got)) : std::nullopt;
    }
    std::size_t got = 0;
    if (SSL_read_ex(ssl_, buffer, size, &got) == 1) return got;
    // WANT_READ means only TLS records of its own arrived, so 0 tells the caller to read again
    // rather than drop the client.
    if (SSL_get_error(ssl_, 0) == SSL_ERROR_WANT_READ) return 0;
    return std::nullopt;
}

bool ClientEnd::write(std::string_view data) {
    std::size_t written = 0;
    return ssl_ != nullptr ? SSL_write_ex(ssl_, data.data(), data.size(), &written) == 1 : send_all(socket_.fd(), data);
}

std::unique_ptr<ClientEnd> open_client(int fd, SSL_CTX* tls) {
    if (tls == nullptr) return std::make_unique<ClientEnd>(fd, nullptr);
    const timeval handshake_limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &handshake_limit, sizeof handshake_limit);
    SSL* ssl = SSL_new(tls);
    if (ssl == nullptr || SSL_set_fd(ssl, fd) != 1 || SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        // Nothing took ownership of fd, so this Socket closes it as it goes out of scope.
        Socket closed(fd);
        return nullptr;
    }
    return std::make_unique<ClientEnd>(fd, ssl);
}

}  // namespace nuvracli::fake
