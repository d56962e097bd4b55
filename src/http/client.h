// The HTTP client of a run: one curl easy handle, so that connections are reused from one
// request to the next. With url.cpp, the only code that makes curl calls (through curl_api.h).
//
//   http::Client client(http::client_settings_from_process());
//   auto response = client.send({.method = http::Method::Get, .url = url,
//                                .headers = {{"Authorization", "Bearer " + token, true}}});
//   if (!response) ...                  // could not send: builder or sending error
//   response->status; response->header("x-nuvra-code");
//   response->read_body();              // the bytes, or the body failure
//
// Every request gets `Accept: */*` and nothing else of the client's own besides the
// protocol's (Host, Content-Length): no User-Agent, no compression, no cookies, no
// Content-Type unless the caller gives one. Redirects are followed (at most ten, http and
// https only) by the rules of redirect.h. Over TLS, HTTP/2 is offered by ALPN before
// HTTP/1.1; TLS 1.2 is the least accepted and certificates and host names are always
// verified. Making a client costs nothing: libcurl is loaded and started (runtime.h), and the
// handle made, by the first request.
#pragma once

#include <memory>

#include "base/error.h"
#include "http/request.h"
#include "http/response.h"
#include "http/settings.h"

namespace nuvracli::http {

struct CurlApi;
class CredentialHider;

class Client {
public:
    // The settings are read once, before the client is made (client_settings_from_process).
    explicit Client(ClientSettings settings);

    // Sends the request and receives its response, following redirects. Fails with the
    // runtime's failure, a "builder error" (URL or header not valid; nothing is sent) or an
    // "error sending request for url (...)" (no response, or one that ended inside its status
    // line or header block); a body that breaks off after the headers is not a failure of the
    // send but the response's body_failure. The timeout covers everything. A 2xx answer to a
    // request whose body_use is Unread comes back as soon as its headers have: without a body.
    // No failure, the body failure included, names a user name or password: of the URL, of a
    // redirect's target or of a proxy (credential_hider.h).
    Result<Response> send(const Request& request);

private:
    // A curl easy handle (CURL is void) with curl_easy_cleanup; <curl/curl.h> stays in this layer.
    using Handle = std::unique_ptr<void, void (*)(void*)>;

    // send, without hiding credentials; each URL it goes to is added to `hider`.
    Result<Response> send_following_redirects(const Request& request, CredentialHider& hider);

    // The easy handle, made on first use.
    Result<void*> handle(const CurlApi& curl);

    ClientSettings settings_;
    Handle handle_{nullptr, nullptr};
};

}  // namespace nuvracli::http
