// A programmable Nuvra platform on 127.0.0.1, served from a background thread for
// the lifetime of the object: the token endpoint, the routes a test programs, and a
// record of every request it received.
//
// cpp-httplib answers a few malformed requests itself, before any route and without
// recording them: 400 for a POST or PUT without Content-Length or chunked framing,
// 413 for a form-encoded body over 8 KiB, 414 for a target over 8 KiB. Such a request's
// head stays with the front door, so every request after it on its connection meets the
// head of the one before: each is answered 500 and not recorded, and only the next one's
// answer names the refused request.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fake_platform/header_list.h"
#include "fake_platform/reply.h"
#include "fake_platform/test_certificate.h"
#include "fake_platform/token_issuer.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace nuvracli::fake {

class FrontDoor;

// One request as it arrived.
struct RecordedRequest {
    std::string method;
    std::string target;   // path and query exactly as sent, not decoded
    std::string version;  // "HTTP/1.1"
    HeaderList headers;   // as sent (names as the client spelled them)
    std::string body;     // the bytes of the body (after any chunked framing)

    std::string_view path() const;   // the target up to "?"
    std::string_view query() const;  // the target after "?", empty without one
    bool has_header(std::string_view name) const { return headers.has(name); }
    std::optional<std::string> header(std::string_view name) const { return headers.get(name); }
};

enum class Scheme { http, https };

class FakePlatform {
public:
    // Port 0 takes any free port. HTTPS serves the process's self-signed test certificate.
    explicit FakePlatform(Scheme scheme = Scheme::http, int port = 0);
    // HTTPS on any free port with `served` (which must outlive the platform), e.g. one of the
    // test authority's certificates.
    explicit FakePlatform(const TestCertificate& served);
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // False when the server could not start; start_error() says why.
    bool running() const { return start_error_.empty(); }
    const std::string& start_error() const { return start_error_; }
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" (or https).
    std::string base_url() const { return url_with_host("127.0.0.1"); }
    // The same server under another host name, e.g. "localhost".
    std::string url_with_host(std::string_view host) const;
    // How many connections clients have opened to it (over TLS, whether the handshake succeeded).
    int connections() const;

    // Computes the fixed answer of a route from the request, for answers that depend on
    // what was asked. It runs on the server's thread.
    using Responder = std::function<Reply(const RecordedRequest&)>;

    // Routes, keyed by method and target (path and query, exactly as a client sends
    // them). A target ending in "?*" matches its path with any query or none, after
    // the exact targets. Queued replies are used once each, in order, before the
    // fixed one; a route with neither answers like an unknown one: 404 "no route ...".
    void on(std::string_view method, std::string_view target, Reply reply);
    void on(std::string_view method, std::string_view target, Responder responder);
    void enqueue(std::string_view method, std::string_view target, Reply reply);
    void clear_routes();

    // The token endpoint (POST kTokenPath) answers from here unless a route for it is
    // programmed. A programmed token answer's access token must be accepted with
    // tokens().accept_access_token() before the bearer check lets it through.
    TokenIssuer& tokens() { return tokens_; }

    // On by default: every request but those to the token endpoint must carry
    // "Authorization: Bearer <a valid token>", else it gets 401 before any route.
    void require_bearer(bool on);

    std::vector<RecordedRequest> requests() const;
    // The requests whose path (target without query) is `path`.
    std::vector<RecordedRequest> requests_to(std::string_view path) const;
    std::optional<RecordedRequest> last_request() const;
    void clear_requests();

private:
    struct Route {
        std::deque<Reply> queued;
        Responder fixed;
    };

    void start(int port, const TestCertificate* served);
    void handle(const httplib::Request& request, httplib::Response& response);
    Reply choose_reply(const RecordedRequest& request);
    std::optional<Reply> take_programmed(const RecordedRequest& request);
    bool has_valid_bearer(const RecordedRequest& request) const;
    void wait_for(std::chrono::milliseconds delay);

    Scheme scheme_;
    int port_ = 0;
    std::string start_error_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<FrontDoor> front_;
    std::thread thread_;
    std::atomic<bool> listen_ended_ = false;
    TokenIssuer tokens_;

    mutable std::mutex mutex_;
    std::condition_variable stopping_changed_;
    bool stopping_ = false;
    bool bearer_required_ = true;
    std::map<std::string, Route, std::less<>> routes_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace nuvracli::fake
