// Servers on 127.0.0.1 for the client's tests: a raw HTTP/1.1 server that records the exact
// bytes of each request and answers with the exact bytes a test gives (so that it can also
// break a body off or answer late), and a TLS server with a fresh self-signed certificate.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "http/ascii.h"

namespace nuvracli::http::testing {

// One scripted answer from a RawServer handler. Its bytes are sent unchecked, so a test can cut a
// body short or send a malformed head.
struct Reply {
    std::string bytes;                   // written as they are
    std::chrono::milliseconds delay{0};  // before writing
    bool close = false;                  // close the connection after writing
};

// A complete response with a Content-Length.
inline std::string response_bytes(int status, const std::vector<std::string>& header_lines, std::string_view body) {
    // The reason phrase is always "Status" and Content-Length is appended last. For example, (200,
    // {"A: b"}, "hi") gives "HTTP/1.1 200 Status\r\nA: b\r\nContent-Length: 2\r\n\r\nhi".
    std::string out = fmt::format("HTTP/1.1 {} Status\r\n", status);
    for (const auto& line : header_lines) out += line + "\r\n";
    return out + fmt::format("Content-Length: {}\r\n\r\n{}", body.size(), body);
}

// Binds a new TCP socket to 127.0.0.1 on a free port; gives the port.
inline int bind_loopback(int fd) {
    // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then
    // reads back into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

class RawServer {
public:
    using Handler = std::function<Reply(const std::string& request)>;

    // The socket is listening before the accept thread starts, so a client may connect as soon as
    // the constructor returns.
    explicit RawServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        port_ = bind_loopback(listener_);
        listen(listener_, 16);
        acceptor_ = std::thread([this] { accept_loop(); });
    }

    // Teardown order matters. Setting stopping_ ends pending delays, shutting the listener makes
    // accept fail so the acceptor returns, and shutting each open connection unblocks its recv so
    // every serving thread can be joined.
    ~RawServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        close(listener_);
        {
            std::lock_guard lock(mutex_);
            for (int fd : open_) shutdown(fd, SHUT_RDWR);
        }
        // Only the acceptor appends to connections_, and it has been joined, so the vector no
        // longer changes.
        for (auto& thread : connections_) thread.join();
    }

    int port() const { return port_; }

    std::string url(std::string_view path, std::string_view host = "127.0.0.1") const {
        return fmt::format("http://{}:{}{}", host, port_, path);
    }

    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    int connections() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(connections_.size());
    }

private:
    void accept_loop() {
        while (true) {
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            std::lock_guard lock(mutex_);
            open_.insert(fd);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        while (true) {
            std::string request = read_request(fd);
            if (request.empty()) break;
            // The handler runs outside the lock, so it may call requests() or connections()
            // itself.
            Reply reply = handler_(request);
            std::unique_lock lock(mutex_);
            requests_.push_back(request);
            // With the predicate, wait_for returns true only when stopping_ is set, so teardown
            // drops a delayed reply unsent; the request is already recorded by then.
            if (wake_.wait_for(lock, reply.delay, [this] { return stopping_; })) break;
            lock.unlock();
            // MSG_NOSIGNAL makes a write to a closed client fail instead of raising SIGPIPE in the
            // test process.
            send(fd, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
            if (reply.close) break;
        }
        std::lock_guard lock(mutex_);
        open_.erase(fd);
        close(fd);
    }

    // The head and, by its Content-Length, the body; empty when the peer closes.
    static std::string read_request(int fd) {
        std::string data;
        // wanted stays npos until "\r\n\r\n" arrives, then becomes head plus Content-Length. For
        // example, a terminator at index 36 with Content-Length 5 gives 36 + 4 + 5 = 45 bytes.
        size_t wanted = std::string::npos;
        while (data.size() < wanted) {
            char chunk[4096];
            ssize_t got = recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0) return {};
            data.append(chunk, static_cast<size_t>(got));
            auto head_end = data.find("\r\n\r\n");
            if (head_end != std::string::npos) wanted = head_end + 4 + content_length(data.substr(0, head_end));
        }
        return data;
    }

    static size_t content_length(const std::string& head) {
        std::string lower = ascii_lower(head);
        // Lowercasing matches the name in any case, and the leading line break keeps the request
        // line from matching; 17 is the length of "\r\ncontent-length:", and stoul skips the
        // spaces before the value.
        auto at = lower.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // Descriptors still being served, so the destructor can shut them down; each serving thread
    // erases its own before closing it.
    std::set<int> open_;
    std::vector<std::thread> connections_;
    std::vector<std::string> requests_;
};

// A port nothing listens on (freed just before use).
inline int closed_port() {
    // Binding picks a free port and closing releases it, so a connection to it is refused unless
    // something takes the port in between.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = bind_loopback(fd);
    close(fd);
    return port;
}

// An HTTPS server answering "secure" on every GET, with a certificate for IP 127.0.0.1 only,
// which it also writes as a PEM file for the client to trust.
class TlsServer {
public:
    // key_ and certificate_ are declared before server_, so both exist when server_ is built from
    // them.
    TlsServer() : key_(EVP_EC_gen("P-256")), certificate_(self_signed(key_)), server_(certificate_, key_) {
        certificate_file_ = std::filesystem::path(::testing::TempDir()) / fmt::format("cert-{}.pem", getpid());
        FILE* file = std::fopen(certificate_file_.c_str(), "w");
        PEM_write_X509(file, certificate_);
        std::fclose(file);
        server_.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secure", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The loop after this line waits until the server runs, so a test's first request does not
        // find it still starting.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~TlsServer() {
        server_.stop();
        thread_.join();
        std::filesystem::remove(certificate_file_);
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }

    std::string url(std::string_view host = "127.0.0.1") const { return fmt::format("https://{}:{}/", host, port_); }
    std::string certificate_file() const { return certificate_file_; }

private:
    static X509* self_signed(EVP_PKEY* key) {
        X509* certificate = X509_new();
        // Version value 2 is X.509 v3, which the subject alternative name extension needs;
        // validity runs from an hour ago to a day ahead.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(certificate, names, -1);
        X509_EXTENSION_free(names);
        X509_sign(certificate, key, EVP_sha256());
        return certificate;
    }

    EVP_PKEY* key_;
    X509* certificate_;
    httplib::SSLServer server_;
    std::filesystem::path certificate_file_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace nuvracli::http::testing
