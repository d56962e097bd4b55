// Our redirect rules. We follow redirects ourselves rather than letting curl do it, so that
// a secret body never leaves https for plain http and secret headers are dropped on every
// change of origin, whatever curl's version does.
#pragma once

#include <optional>
#include <string>

#include "base/error.h"
#include "http/request.h"
#include "http/url.h"

namespace nuvracli::http {

// Redirects followed in a row before the request fails.
inline constexpr int kMaxRedirects = 10;

// One request and the URL it is sent to, parsed.
struct Hop {
    Request request;
    Url url;
};

// An answer that is a redirect to follow: its status is 301, 302, 303, 307 or 308 and its target
// an http or https URL. Only `of` makes one, so that no other status reaches follow_redirect.
class Redirect {
public:
    // The redirect of an answer with `status` and `location` (curl's absolute form of its Location
    // header); none when the answer is no redirect to follow, and is then the answer itself: another
    // status, no Location, or a target that is no http or https URL.
    static std::optional<Redirect> of(int status, const std::optional<std::string>& location);

    int status() const { return status_; }
    const Url& target() const { return target_; }

private:
    Redirect(int status, Url target) : status_(status), target_(std::move(target)) {}

    int status_;
    Url target_;
};

// The hop to the redirect's target after `from` was answered with it. 303, and 301 or 302 after a
// POST, become a GET without body or Content-Type; 307 and 308 repeat the request as it was. Going
// to another origin drops the sensitive headers and `Authorization`. A request with a secret body
// fails when the target is plain http and `from` is https, naming both.
Result<Hop> follow_redirect(const Hop& from, const Redirect& redirect);

}  // namespace nuvracli::http
