#include "http/client.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "http/ascii.h"
#include "http/credential_hider.h"
#include "http/curl_api.h"
#include "http/errors.h"
#include "http/framing.h"
#include "http/redirect.h"
#include "http/runtime.h"
#include "http/text_pieces.h"
#include "http/trust.h"
#include "http/url.h"

namespace nuvracli::http {

namespace {

using Clock = std::chrono::steady_clock;

// A Content-Length is trusted up to this much for the up-front reservation; a larger body
// still arrives whole, the buffer growing only as its bytes really come. Reserved pages that
// no byte reaches are never touched, so a lying length costs address space, not memory.
constexpr uint64_t kMaxBodyReservation = uint64_t{256} << 20;

// Causes of our own for ending a transfer early.
// The connection closed inside the status line or the header block, which curl does not always
// count as a failure of its own.
constexpr std::string_view kHeadersCutOff = "connection closed before the response headers were complete";
constexpr std::string_view kOutOfMemory = "out of memory";

bool is_success(int status) { return status >= 200 && status <= 299; }

// What curl's callbacks collect during one exchange with one URL.
struct Transfer {
    explicit Transfer(BodyUse body_use) : body_use(body_use) {}

    char error_text[CURL_ERROR_SIZE] = {};
    BodyUse body_use;
    Response response;  // its body is given to it when the transfer is over
    BodyBuffer success_bytes;  // the body of a 2xx answer
    TextPieces failure_text;  // the body of any other: the text of its error
    bool at_block_start = true;  // the next header line is a status line
    bool headers_complete = false;  // the final (non-1xx) header block has ended, and frames
    bool stopped_at_headers = false;  // a 2xx whose body the caller does not read: done there
    // Why we ended the transfer: before headers_complete a sending failure, after it a body one.
    std::optional<std::string> stopped_because;
};

// One request and its answer; `location` is the absolute target of a redirect answer.
struct Exchange {
    Response response;
    std::optional<std::string> location;
};

// The final header block has ended: the reply must frame, then either the exchange is over for
// the caller or its body is about to come; a success's into one buffer sized from its
// Content-Length.
void end_headers(Transfer& transfer) {
    auto length = announced_body_length(transfer.response.headers);
    if (!length) {
        transfer.stopped_because = std::move(length.error().message);
        return;
    }
    transfer.headers_complete = true;
    if (!is_success(transfer.response.status)) return;
    if (transfer.body_use == BodyUse::Unread) {
        transfer.stopped_at_headers = true;
        return;
    }
    // Without the reservation the body still arrives, growing as it comes.
    if (*length) transfer.success_bytes.reserve(std::min(**length, kMaxBodyReservation));
}

// A status line is the first line of a header block and only that: a later line that starts
// with "HTTP/" is a header (or a malformed one). After a 1xx block, the next block begins.
void record_header_line(Transfer& transfer, std::string_view line) {
    if (transfer.headers_complete) return;  // trailers after the body
    while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
    auto& response = transfer.response;
    if (transfer.at_block_start) {
        transfer.at_block_start = false;
        response.headers.clear();
        auto status = status_code(line);
        if (!status) {
            transfer.stopped_because = std::move(status.error().message);
            return;
        }
        response.status = *status;
    } else if (line.empty()) {
        if (response.status >= 200) {
            end_headers(transfer);
        } else {
            transfer.at_block_start = true;
        }
    } else if (line.front() == ' ' || line.front() == '\t') {  // an obsolete folded line
        if (!response.headers.empty()) response.headers.back().value += " " + std::string(trim_ascii_whitespace(line));
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        response.headers.push_back(
            {std::string(line.substr(0, colon)), std::string(trim_ascii_whitespace(line.substr(colon + 1)))});
    }
}

// Taking fewer bytes than given is how a callback stops curl's transfer. No exception may
// cross curl's C frames: running out of memory ends the transfer instead.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    try {
        record_header_line(transfer, std::string_view(data, size * count));
    } catch (const std::bad_alloc&) {
        transfer.stopped_because = kOutOfMemory;
    }
    return transfer.stopped_at_headers || transfer.stopped_because ? 0 : size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view bytes(data, size * count);
    const bool kept = is_success(transfer.response.status) ? transfer.success_bytes.append(bytes)
                                                           : transfer.failure_text.append(bytes);
    if (kept) return bytes.size();
    transfer.stopped_because = kOutOfMemory;
    return 0;
}

// curl's words for a failed transfer. They may quote the URL or a proxy whole: Client::send hides
// their credentials, as those of every failure.
std::string failure_text(const CurlApi& curl, CURLcode code, const char* error_text) {
    if (code == CURLE_OPERATION_TIMEDOUT) return "operation timed out";
    return *error_text != '\0' ? error_text : curl.easy_strerror(code);
}

// Sets options until one fails; the first failure is kept.
class Options {
public:
    Options(const CurlApi& curl, CURL* handle) : curl_(curl), handle_(handle) {}

    template <class T>
    void set(CURLoption option, T value) {
        if (code_ == CURLE_OK) code_ = curl_.easy_setopt(handle_, option, value);
    }

    CURLcode code() const { return code_; }

private:
    const CurlApi& curl_;
    CURL* handle_;
    CURLcode code_ = CURLE_OK;
};

using HeaderList = std::unique_ptr<curl_slist, decltype(CurlApi::slist_free_all)>;

bool has_header(const Request& request, std::string_view name) {
    return std::ranges::any_of(request.headers, [&](const Header& h) { return equals_ignoring_ascii_case(h.name, name); });
}

// curl adds headers of its own unless told otherwise: "Name:" removes one, and "Name;" sends
// a header whose value is empty. Null when out of memory.
HeaderList header_list(const CurlApi& curl, const Request& request) {
    std::vector<std::string> lines;
    if (!has_header(request, "Accept")) lines.emplace_back("Accept: */*");
    for (const auto& header : request.headers) {
        lines.push_back(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    if (!has_header(request, "Content-Type")) lines.emplace_back("Content-Type:");
    lines.emplace_back("Expect:");
    curl_slist* list = nullptr;
    for (const auto& line : lines) {
        curl_slist* longer = curl.slist_append(list, line.c_str());
        if (longer == nullptr) {
            curl.slist_free_all(list);
            return HeaderList(nullptr, curl.slist_free_all);
        }
        list = longer;
    }
    return HeaderList(list, curl.slist_free_all);
}

void set_connection_options(Options& options, const ClientSettings& settings, const Url& url, long timeout_ms,
                            TrustAnchors anchors) {
    options.set(CURLOPT_NOSIGNAL, 1L);
    options.set(CURLOPT_TIMEOUT_MS, timeout_ms);
    options.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    options.set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    options.set(CURLOPT_SSL_VERIFYPEER, 1L);
    options.set(CURLOPT_SSL_VERIFYHOST, 2L);
    for (const CaOption& ca : ca_options(settings, anchors)) options.set(ca.option, ca.value);
    options.set(CURLOPT_PROTOCOLS_STR, "http,https");
    options.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    options.set(CURLOPT_FOLLOWLOCATION, 0L);
    // Always set, even when empty: an empty proxy also stops curl reading the environment.
    options.set(CURLOPT_PROXY, settings.proxies.for_scheme(url.scheme).c_str());
    options.set(CURLOPT_NOPROXY, settings.proxies.no_proxy.c_str());
    options.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

// curl sends POST when it has a body to send and GET otherwise; any other method is named.
void set_method_and_body(Options& options, const Request& request) {
    const bool has_payload = request.body || request.method == Method::Post || request.method == Method::Put;
    if (has_payload) {
        // curl does not copy the body: it stays in the request until the exchange is over.
        options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.body->size() : 0));
        options.set(CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
    } else {
        options.set(CURLOPT_HTTPGET, 1L);
    }
    Method natural = has_payload ? Method::Post : Method::Get;
    if (request.method != natural) options.set(CURLOPT_CUSTOMREQUEST, std::string(method_name(request.method)).c_str());
}

// Everything curl needs for one exchange; the first option that fails is the result.
CURLcode configure(const CurlApi& curl, CURL* handle, const ClientSettings& settings, TrustAnchors anchors,
                   const Request& request, const Url& url, long timeout_ms, curl_slist* headers, Transfer& transfer) {
    Options options(curl, handle);
    set_connection_options(options, settings, url, timeout_ms, anchors);
    options.set(CURLOPT_URL, url.text.c_str());
    options.set(CURLOPT_HTTPHEADER, headers);
    set_method_and_body(options, request);
    options.set(CURLOPT_ERRORBUFFER, transfer.error_text);
    options.set(CURLOPT_HEADERFUNCTION, on_header);
    options.set(CURLOPT_HEADERDATA, &transfer);
    options.set(CURLOPT_WRITEFUNCTION, on_body);
    options.set(CURLOPT_WRITEDATA, &transfer);
    return options.code();
}

// The answer once curl's transfer is over: a response needs its whole header block; a body
// that broke off after it is the response's body failure.
Result<Exchange> answer_of(const CurlApi& curl, CURL* handle, CURLcode code, Transfer& transfer, const Url& url) {
    if (transfer.stopped_at_headers) return Exchange{std::move(transfer.response), std::nullopt};
    if (!transfer.headers_complete) {
        std::string cause = transfer.stopped_because ? *transfer.stopped_because
                            : code == CURLE_OK       ? std::string(kHeadersCutOff)
                                                     : failure_text(curl, code, transfer.error_text);
        return std::unexpected(sending_error(url.text, std::move(cause)));
    }
    Exchange result{std::move(transfer.response), std::nullopt};
    const bool success = is_success(result.response.status);
    if (code == CURLE_OK) {
        result.response.body =
            success ? Body(std::move(transfer.success_bytes)) : Body(std::move(transfer.failure_text));
    } else {
        // A failed answer is held for its error's text: without the memory for it, the run is out
        // of memory, as when any other allocation fails.
        if (!success && transfer.stopped_because == kOutOfMemory) throw std::bad_alloc();
        result.response.body_failure =
            body_error(transfer.stopped_because.value_or(failure_text(curl, code, transfer.error_text)));
    }
    char* location = nullptr;
    if (curl.easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
        result.location = location;
    }
    return result;
}

// One request to one URL, verified against `anchors`, without following a redirect. The handle
// is reset first, which keeps its connections, DNS and TLS session caches but no option of the
// last request.
Result<Exchange> exchange_trusting(const CurlApi& curl, CURL* handle, const ClientSettings& settings,
                                   TrustAnchors anchors, const Request& request, const Url& url,
                                   Clock::time_point deadline) {
    auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) return std::unexpected(sending_error(url.text, "operation timed out"));
    HeaderList headers = header_list(curl, request);
    if (!headers) return std::unexpected(sending_error(url.text, "out of memory"));
    Transfer transfer(request.body_use);
    curl.easy_reset(handle);
    CURLcode code = configure(curl, handle, settings, anchors, request, url, static_cast<long>(remaining.count()),
                              headers.get(), transfer);
    if (code != CURLE_OK) return std::unexpected(sending_error(url.text, curl.easy_strerror(code)));
    code = curl.easy_perform(handle);
    return answer_of(curl, handle, code, transfer, url);
}

// One request to one URL, without following a redirect: verified against the hashed directory
// alone where there is one (trust.h), and made once more against the configured anchors when the
// directory held no issuer. Verification comes before any byte of the request, so nothing has been
// sent twice; the second try has what is left of the deadline.
Result<Exchange> exchange(const CurlApi& curl, CURL* handle, const ClientSettings& settings, const Request& request,
                          const Url& url, Clock::time_point deadline) {
    curl.easy_reset(handle);
    const TrustAnchors first = first_anchors(settings, builtin_trust(curl, handle));
    auto answer = exchange_trusting(curl, handle, settings, first, request, url, deadline);
    if (answer || first == TrustAnchors::Configured || !transfer_found_no_issuer(curl, handle)) return answer;
    return exchange_trusting(curl, handle, settings, TrustAnchors::Configured, request, url, deadline);
}

}  // namespace

Client::Client(ClientSettings settings) : settings_(std::move(settings)) {}

Result<void*> Client::handle(const CurlApi& curl) {
    if (!handle_) handle_ = Handle(curl.easy_init(), curl.easy_cleanup);
    if (!handle_) return std::unexpected(builder_error("the HTTP client could not be initialized"));
    return handle_.get();
}

Result<Response> Client::send(const Request& request) {
    CredentialHider hider(settings_.proxies);
    return hider.hide(send_following_redirects(request, hider));
}

// A hop's own failure names its URL; a refused redirect and one too many name the request's.
Result<Response> Client::send_following_redirects(const Request& request, CredentialHider& hider) {
    auto runtime = curl_runtime();
    if (!runtime) return std::unexpected(runtime.error());
    const CurlApi& curl = **runtime;
    auto url = parse_url(request.url);
    if (!url) return std::unexpected(url.error());
    hider.add(*url);
    if (auto checked = check_headers(request.headers); !checked) return std::unexpected(checked.error());
    auto handle = this->handle(curl);
    if (!handle) return std::unexpected(handle.error());

    const auto deadline = Clock::now() + settings_.timeout;
    Hop hop{request, *url};
    for (int followed = 0;; ++followed) {
        auto answer = exchange(curl, *handle, settings_, hop.request, hop.url, deadline);
        if (!answer) return std::unexpected(std::move(answer.error()));
        auto redirect = Redirect::of(answer->response.status, answer->location);
        if (!redirect) return std::move(answer->response);
        hider.add(redirect->target());
        auto next = follow_redirect(hop, *redirect);
        if (!next) return std::unexpected(sending_error(url->text, std::move(next.error().message)));
        if (followed == kMaxRedirects) return std::unexpected(sending_error(url->text, "too many redirects"));
        hop = std::move(*next);
    }
}

}  // namespace nuvracli::http
