/*
 * Runs an httplib server on a loopback port behind a FrontDoor, which is what clients connect to.
 * Each request is paired with the head the front door kept, recorded, and then answered. The
 * answer comes from the route's queued one-shot replies, then its fixed responder, then the token
 * service for a POST to the token path, and otherwise 404; a bearer check may come before all of
 * them. Routes, recorded requests, the bearer switch and the stopping flag share one mutex.
 */
#include "fake_platform/fake_platform.h"

#include <csignal>
#include <cstdio>

#include <fmt/format.h>
#include <httplib.h>

#include "fake_platform/front_door.h"
#include "fake_platform/request_head.h"

namespace nuvracli::fake {
namespace {

using namespace std::chrono_literals;

// The query is part of the key: "GET /a?x=1" and "GET /a" are different routes.
std::string route_key(std::string_view method, std::string_view target) {
    return fmt::format("{} {}", method, target);
}

// A client that has gone away while we write must not end the test process.
void ignore_sigpipe_once() {
    // A function-local static is initialised once even if constructors run concurrently, so the
    // handler is set a single time per process.
    static const bool ignored = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

void write_reply(const Reply& reply, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& header : reply.headers) response.headers.emplace(header.name, header.value);
    if (reply.cut_body_at) {
        // Shared so the body outlives this function, because the provider runs after the handler
        // returns.
        auto body = std::make_shared<std::string>(reply.body);
        // A 10-byte body with cut_body_at 4 declares 10 bytes but sends only 4.
        const std::size_t sent = std::min(*reply.cut_body_at, body->size());
        response.set_content_provider(body->size(), reply.content_type.c_str(),
                                      [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset < sent) sink.write(body->data() + offset, sent - offset);
                                          return false;  // ends the response short of its length
                                      });
        // Keeps a reply without a content type from sending one on this path too.
        if (reply.content_type.empty()) response.headers.erase("Content-Type");
        return;
    }
    response.body = reply.body;
    if (!reply.content_type.empty()) response.set_header("Content-Type", reply.content_type);
}

// Why the front door's next head on the request's connection is not the request's own; empty when
// it is. The two part when the server refuses a request by itself, never asking for its head: the
// request after it would otherwise be recorded with that head, and so would every later one.
std::string why_unpaired(const std::optional<RequestHead>& head, const httplib::Request& request) {
    if (!head) return "the front door saw no such request";
    // An empty string is the signal that the two agree.
    if (head->method == request.method && head->target == request.target) return "";
    return fmt::format("the front door's next request on this connection is {} {}, not {} {}", head->method,
                       head->target, request.method, request.target);
}

}  // namespace

std::string_view RecordedRequest::path() const {
    // Without a '?', find gives npos, and substr(0, npos) keeps the whole target.
    return std::string_view(target).substr(0, target.find('?'));
}

std::string_view RecordedRequest::query() const {
    const std::size_t mark = target.find('?');
    // A target ending in "?" and one with no '?' both give an empty view.
    return mark == std::string::npos ? std::string_view{} : std::string_view(target).substr(mark + 1);
}

FakePlatform::FakePlatform(Scheme scheme, int port) : scheme_(scheme) {
    ignore_sigpipe_once();
    const auto* own = scheme == Scheme::https ? &test_certificate() : nullptr;
    // If the shared test certificate failed to load, its error becomes start_error_ and no server
    // starts.
    if (own != nullptr && !*own) {
        start_error_ = own->error();
    } else {
        start(port, own != nullptr ? &**own : nullptr);
    }
    // A failed start is reported on stderr, not thrown, so callers check running().
    if (!running()) std::fprintf(stderr, "fake platform: %s\n", start_error_.c_str());
}

FakePlatform::FakePlatform(const TestCertificate& served) : scheme_(Scheme::https) {
    ignore_sigpipe_once();
    start(0, &served);
    if (!running()) std::fprintf(stderr, "fake platform: %s\n", start_error_.c_str());
}

// The clients reach the server through the front door, which serves TLS for https and keeps
// each request's head as it came.
void FakePlatform::start(int port, const TestCertificate* served) {
    server_ = std::make_unique<httplib::Server>();
    // Idle keep-alive connections hold the destructor up to this long.
    server_->set_keep_alive_timeout(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // Every method on every path reaches handle, so matching uses the platform's own table rather
    // than httplib's routing.
    server_->Get(".*", handler).Post(".*", handler).Put(".*", handler);
    server_->Delete(".*", handler).Patch(".*", handler).Options(".*", handler);

    // The server takes a free loopback port of its own; clients reach it only through the front
    // door.
    const int server_port = server_->bind_to_any_port("127.0.0.1");
    if (server_port <= 0) {
        start_error_ = "cannot listen on 127.0.0.1";
        return;
    }
    front_ = std::make_unique<FrontDoor>(port, server_port, served);
    if (!front_->start_error().empty()) {
        start_error_ = front_->start_error();
        return;
    }
    // Clients are pointed at the front door's port, not the server's.
    port_ = front_->port();
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listen_ended_ = true;
    });
    // stop() is a no-op until the server runs, so the destructor must not race ahead of it.
    while (!server_->is_running() && !listen_ended_) std::this_thread::sleep_for(1ms);
    // If listening ended before running was ever seen, the start counts as failed.
    if (!server_->is_running()) start_error_ = "the server stopped as it started";
}

FakePlatform::~FakePlatform() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock and notified before stop(), so replies waiting in wait_for return at
        // once instead of holding up the join.
        stopping_ = true;
    }
    stopping_changed_.notify_all();
    // Joinable only when start got as far as launching the listener.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string FakePlatform::url_with_host(std::string_view host) const {
    return fmt::format("{}://{}:{}", scheme_ == Scheme::https ? "https" : "http", host, port_);
}

int FakePlatform::connections() const { return front_ ? front_->connections() : 0; }

void FakePlatform::on(std::string_view method, std::string_view target, Reply reply) {
    // Each call returns a copy of the captured reply, so a fixed reply answers any number of
    // requests.
    on(method, target, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakePlatform::on(std::string_view method, std::string_view target, Responder responder) {
    std::lock_guard lock(mutex_);
    // Replaces only the fixed responder; any replies queued under the same key are still served
    // first.
    routes_[route_key(method, target)].fixed = std::move(responder);
}

void FakePlatform::enqueue(std::string_view method, std::string_view target, Reply reply) {
    std::lock_guard lock(mutex_);
    // Each queued reply answers one request, in the order enqueued.
    routes_[route_key(method, target)].queued.push_back(std::move(reply));
}

void FakePlatform::clear_routes() {
    std::lock_guard lock(mutex_);
    // Drops queued replies and fixed responders alike.
    routes_.clear();
}

void FakePlatform::require_bearer(bool on) {
    std::lock_guard lock(mutex_);
    bearer_required_ = on;
}

std::vector<RecordedRequest> FakePlatform::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakePlatform::requests_to(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> matching;
    for (const auto& request : requests_) {
        if (request.path() == path) matching.push_back(request);
    }
    return matching;
}

std::optional<RecordedRequest> FakePlatform::last_request() const {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return std::nullopt;
    return requests_.back();
}

void FakePlatform::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void FakePlatform::handle(const httplib::Request& request, httplib::Response& response) {
    // The head is looked up by the client's port as the server sees it. A mismatch answers 500 and
    // records nothing.
    auto head = front_->take_head(request.remote_port);
    if (const std::string unpaired = why_unpaired(head, request); !unpaired.empty()) {
        write_reply(Reply{.status = 500, .body = unpaired, .content_type = "text/plain"}, response);
        return;
    }
    // Method, target, version and headers are the front door's, as sent; only the body comes from
    // httplib.
    RecordedRequest recorded{std::move(head->method), std::move(head->target), std::move(head->version),
                             std::move(head->headers), request.body};
    {
        std::lock_guard lock(mutex_);
        // Recorded before the reply is chosen, so 401 and 404 requests are kept too, and a
        // responder calling requests() sees its own request.
        requests_.push_back(recorded);
    }
    Reply reply = choose_reply(recorded);
    // wait_for gives up the lock while it waits, so other requests go on meanwhile.
    wait_for(reply.delay);
    write_reply(reply, response);
}

Reply FakePlatform::choose_reply(const RecordedRequest& request) {
    const bool to_token_endpoint = request.path() == kTokenPath;
    // The token path is exempt, so a client can still get a token while bearer tokens are
    // required.
    if (!to_token_endpoint && !has_valid_bearer(request)) {
        return Reply{.status = 401, .body = "invalid bearer token", .content_type = "text/plain"};
    }
    // A programmed token route takes precedence over the built-in token service.
    if (auto programmed = take_programmed(request)) return std::move(*programmed);
    if (to_token_endpoint && request.method == "POST") {
        return tokens_.answer(request.header("Content-Type"), request.body);
    }
    return Reply{.status = 404,
                 .body = fmt::format("no route for {} {}", request.method, request.target),
                 .content_type = "text/plain"};
}

std::optional<Reply> FakePlatform::take_programmed(const RecordedRequest& request) {
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        auto route = routes_.find(route_key(request.method, request.target));
        if (route == routes_.end()) {
            // For example, GET /x?page=2 with no exact route tries "GET /x?*"; a plain GET /x
            // tries the same key.
            route = routes_.find(route_key(request.method, fmt::format("{}?*", request.path())));
        }
        if (route == routes_.end()) return std::nullopt;
        auto& [queued, fixed] = route->second;
        if (!queued.empty()) {
            Reply next = std::move(queued.front());
            queued.pop_front();
            return next;
        }
        // A route whose queue has run out and that has no fixed responder falls through to the
        // token service or 404.
        if (!fixed) return std::nullopt;
        responder = fixed;
    }
    // Outside the lock, so that a responder may call the platform, e.g. its requests().
    return responder(request);
}

bool FakePlatform::has_valid_bearer(const RecordedRequest& request) const {
    {
        std::lock_guard lock(mutex_);
        // Only the switch is read under the lock; the token check below runs without it.
        if (!bearer_required_) return true;
    }
    constexpr std::string_view prefix = "Bearer ";
    auto authorization = request.header("Authorization");
    // The prefix must match "Bearer " exactly, case included.
    return authorization && authorization->starts_with(prefix) &&
           tokens_.is_valid_access_token(std::string_view(*authorization).substr(prefix.size()));
}

void FakePlatform::wait_for(std::chrono::milliseconds delay) {
    // A zero or negative delay returns at once.
    if (delay <= 0ms) return;
    std::unique_lock lock(mutex_);
    // Returns after the delay or as soon as stopping_ is set, whichever comes first; the predicate
    // ignores spurious wakeups.
    stopping_changed_.wait_for(lock, delay, [this] { return stopping_; });
}

}  // namespace nuvracli::fake
