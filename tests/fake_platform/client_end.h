// The client's end of a connection that a test server passes on: plain, or TLS over it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "fake_platform/loopback_socket.h"

struct ssl_st;
struct ssl_ctx_st;

namespace nuvracli::fake {

class ClientEnd {
public:
    // Owns `fd`, and `ssl` (null for a plain connection) over it.
    ClientEnd(int fd, ssl_st* ssl) : socket_(fd), ssl_(ssl) {}
    ~ClientEnd();
    ClientEnd(const ClientEnd&) = delete;
    ClientEnd& operator=(const ClientEnd&) = delete;

    int fd() const { return socket_.fd(); }
    // Bytes TLS has already decrypted, which poll cannot see.
    bool holds_bytes() const;
    // How many bytes came into `buffer`: 0 when TLS had only records of its own, none when the
    // client is done.
    std::optional<std::size_t> read(char* buffer, std::size_t size);
    bool write(std::string_view data);

private:
    Socket socket_;
    ssl_st* ssl_;
};

// The client's end of `fd`, after the TLS handshake when `tls` is given; null when the handshake
// fails. A client that never completes one holds nothing up for long.
std::unique_ptr<ClientEnd> open_client(int fd, ssl_ctx_st* tls);

}  // namespace nuvracli::fake
