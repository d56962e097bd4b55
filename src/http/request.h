// What the caller asks the HTTP client to send.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace nuvracli::http {

enum class Method { Get, Post, Put, Delete };

// Whether the caller reads the body of a successful (2xx) answer. One that does not is done
// when the status and headers have arrived: its body is neither waited for nor kept. Any other
// answer is read whole either way, since its text is what an error shows.
enum class BodyUse { Read, Unread };

std::string_view method_name(Method method);

struct Header {
    std::string name{};
    std::string value{};
    // A secret (a token): never carried across a redirect to another origin. The
    // `Authorization` header is treated so whether marked or not.
    bool sensitive = false;
};

struct Request {
    Method method = Method::Get;
    std::string url{};            // parsed when sent: a bad URL fails the send, not the build
    std::vector<Header> headers{};  // sent as given; `Accept: */*` is added unless given
    std::optional<std::string> body{};  // no Content-Type is added: the caller sets it
    // The body carries a password or a client secret: a redirect is followed as for any
    // request, but never from https to plain http, where the body would cross the wire in the
    // clear; such a redirect fails the request.
    bool secret_body = false;
    BodyUse body_use = BodyUse::Read;
};

// A "builder error" when a header name is not an HTTP token or a value holds a control
// character other than TAB, or DEL.
Status check_headers(const std::vector<Header>& headers);

}  // namespace nuvracli::http
