// Our redirect rules. We follow redirects ourselves rather than letting curl do it, so that
// a secret body never leaves https for plain http and secret headers are dropped on every
// change of origin, whatever curl's version does.
#pragma once

#include "base/error.h"
#include "http/request.h"
#include "http/url.h"

namespace nuvracli::http {

// Redirects followed in a row before the request fails.
inline constexpr int kMaxRedirects = 10;

// 301, 302, 303, 307 and 308; other statuses are answers, not redirects.
bool is_followed_redirect(int status);

// The request to send to `to` after `request`, sent to `from`, was answered with the redirect
// `status` (one that is_followed_redirect). 303, and 301 or 302 after a POST, become a GET
// without body or Content-Type; 307 and 308 repeat the request as it was. Going to another
// origin drops the sensitive headers and `Authorization`. A request with a secret body fails
// when `to` is plain http and `from` is https, naming both.
Result<Request> follow_redirect(const Request& request, const Url& from, int status, const Url& to);

}  // namespace nuvracli::http
