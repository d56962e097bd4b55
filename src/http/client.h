// The HTTP client of a run: one curl easy handle, so that connections are reused from one
// request to the next. The only code (with url.cpp and runtime.cpp) that talks to libcurl.
//
//   auto client = http::Client::create(http::client_settings_from_process());
//   if (!client) return std::unexpected(client.error());
//   auto response = client->send({.method = http::Method::Get, .url = url,
//                                 .headers = {{"Authorization", "Bearer " + token, true}}});
//   if (!response) ...                  // could not send: builder or sending error
//   response->status; response->header("x-nuvra-code");
//   response->read_body();              // the bytes, or the body failure
//
// Every request gets `Accept: */*` and nothing else of the client's own besides the
// protocol's (Host, Content-Length): no User-Agent, no compression, no cookies, no
// Content-Type unless the caller gives one. Redirects are followed (at most ten, http and
// https only) by the rules of redirect.h. Over TLS, HTTP/2 is offered by ALPN before
// HTTP/1.1; TLS 1.2 is the least accepted and certificates and host names are always
// verified. start_runtime (runtime.h) must have run before a client is created (main does it).
#pragma once

#include <memory>

#include "base/error.h"
#include "http/request.h"
#include "http/response.h"
#include "http/settings.h"

namespace nuvracli::http {

class Client {
public:
    // The settings are read once, before the client is made (client_settings_from_process).
    static Result<Client> create(ClientSettings settings);

    // Sends the request and receives its response, following redirects. Fails with a
    // "builder error" (URL or header not valid; nothing is sent) or an "error sending request
    // for url (...)" (no response); a body that breaks off after the headers is not a
    // failure of the send but the response's body_failure. The timeout covers everything.
    Result<Response> send(const Request& request);

private:
    struct HandleDeleter {
        void operator()(void* handle) const;
    };
    using Handle = std::unique_ptr<void, HandleDeleter>;

    Client(Handle handle, ClientSettings settings);

    Handle handle_;
    ClientSettings settings_;
};

}  // namespace nuvracli::http
