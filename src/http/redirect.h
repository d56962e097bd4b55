// Our redirect rules. We follow redirects ourselves rather than letting curl do it, so that
// the token endpoint can be kept to its own origin and secrets are dropped on every change
// of origin, whatever curl's version does.
#pragma once

#include <optional>

#include "http/request.h"
#include "http/url.h"

namespace nuvracli::http {

// Redirects followed in a row before the request fails.
inline constexpr int kMaxRedirects = 10;

// 301, 302, 303, 307 and 308; other statuses are answers, not redirects.
bool is_followed_redirect(int status);

// The request to send to `to` after `request`, sent to `from`, was answered with the redirect
// `status`; none when the request does not allow that redirect. 303, and 301 or 302 after a
// POST, become a GET without body or Content-Type; 307 and 308 repeat the request as it was.
// Going to another origin drops the sensitive headers and `Authorization`.
std::optional<Request> follow_redirect(const Request& request, const Url& from, int status, const Url& to);

}  // namespace nuvracli::http
