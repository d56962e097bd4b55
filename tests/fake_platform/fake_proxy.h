// A forward HTTP proxy on 127.0.0.1 that records what went through it: plain
// requests in absolute form are passed on (with "Connection: close"), CONNECT opens
// a tunnel. Enough to test that a client honours or skips HTTP_PROXY and NO_PROXY.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_platform/connection_threads.h"
#include "fake_platform/header_list.h"

namespace nuvracli::fake {

struct ProxiedRequest {
    std::string method;
    std::string target;  // "http://host:port/path?query", or "host:port" for CONNECT
    HeaderList headers;
};

class FakeProxy {
public:
    FakeProxy();
    ~FakeProxy();
    FakeProxy(const FakeProxy&) = delete;
    FakeProxy& operator=(const FakeProxy&) = delete;

    bool running() const { return start_error_.empty(); }
    const std::string& start_error() const { return start_error_; }
    int port() const { return port_; }
    // "http://127.0.0.1:PORT", the value for HTTP_PROXY or HTTPS_PROXY.
    std::string base_url() const;

    std::vector<ProxiedRequest> seen() const;
    void clear_seen();

private:
    void accept_loop();
    void serve(int client);

    int listen_fd_ = -1;
    int port_ = 0;
    std::string start_error_;
    std::atomic<bool> stopping_ = false;
    std::thread acceptor_;

    mutable std::mutex mutex_;
    ConnectionThreads connections_;
    std::vector<ProxiedRequest> seen_;
};

}  // namespace nuvracli::fake
