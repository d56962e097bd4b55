// Where the fake platform's clients connect: it accepts each connection on 127.0.0.1 (speaking
// TLS with the test certificate for https), passes its bytes on to the platform's HTTP server
// and back, and keeps the head of every request exactly as it came. The server's own parse keeps
// a repeated header's values in no order that anything promises (cpp-httplib 0.18 holds them in
// an unordered map), so the platform takes its record of the headers from here.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "fake_platform/connection_threads.h"
#include "fake_platform/loopback_socket.h"
#include "fake_platform/request_head.h"
#include "fake_platform/test_certificate.h"

struct ssl_ctx_st;

namespace nuvracli::fake {

class FrontDoor {
public:
    // Listens at `port` (0: any free one) and passes connections on to `server_port`; with a
    // certificate (which must outlive the door), over TLS.
    FrontDoor(int port, int server_port, const TestCertificate* tls);
    ~FrontDoor();
    FrontDoor(const FrontDoor&) = delete;
    FrontDoor& operator=(const FrontDoor&) = delete;

    // Empty when it listens.
    const std::string& start_error() const { return start_error_; }
    int port() const { return port_; }

    // How many connections it has accepted, whether their TLS handshake succeeded or not.
    int connections() const { return connections_accepted_; }

    // The head of the next request that came over the connection the server sees coming from
    // `peer_port`.
    std::optional<RequestHead> take_head(int peer_port);

private:
    void accept_loop();
    void serve(int client);

    int server_port_;
    ssl_ctx_st* tls_ = nullptr;
    Socket listener_;
    int port_ = 0;
    std::string start_error_;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> connections_accepted_ = 0;
    std::thread acceptor_;

    std::mutex mutex_;
    ConnectionThreads connections_;
    std::map<int, std::deque<RequestHead>> heads_;  // by the port of the connection to the server
};

}  // namespace nuvracli::fake
