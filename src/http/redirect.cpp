/*
 * Decides whether and how a redirect is followed. Redirect::of admits only the five followed
 * statuses with a parsable Location. follow_redirect builds the next hop from a copy of the
 * previous request. It refuses a secret body going from https to http, then rewrites the method
 * and body by status, then strips secret headers when the origin changes.
 */
#include "http/redirect.h"

#include <vector>

#include <fmt/format.h>

#include "http/ascii.h"

namespace nuvracli::http {

namespace {

bool is_followed_status(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool becomes_get(Method method, int status) {
    // A 303 turns every method but GET into GET, while 301 and 302 do so only for POST, so a PUT
    // or DELETE keeps its method and body.
    if (status == 303) return method != Method::Get;
    return (status == 301 || status == 302) && method == Method::Post;
}

bool leaves_tls(const Url& from, const Url& to) { return from.scheme == "https" && to.scheme == "http"; }

}  // namespace

std::optional<Redirect> Redirect::of(int status, const std::optional<std::string>& location) {
    if (!location || !is_followed_status(status)) return std::nullopt;
    auto target = parse_url(*location);
    if (!target) return std::nullopt;
    return Redirect(status, std::move(*target));
}

// One refusal for every status: not all of them carry the body along, but after any of them the
// answer (the token that a login asks for) would come back unencrypted.
Result<Hop> follow_redirect(const Hop& from, const Redirect& redirect) {
    const Url& to = redirect.target();
    if (from.request.secret_body && leaves_tls(from.url, to)) {
        return fail(fmt::format("redirect from {} to {} not followed: a request that carries credentials does not "
                                "leave https for plain http",
                                from.url.text, to.text));
    }
    // `from` is const, so the request is copied into `next`, and the edits below never touch the
    // caller's hop.
    Hop next{from.request, to};
    next.request.url = to.text;
    if (becomes_get(from.request.method, redirect.status())) {
        next.request.method = Method::Get;
        next.request.body.reset();
        std::erase_if(next.request.headers,
                      [](const Header& h) { return equals_ignoring_ascii_case(h.name, "Content-Type"); });
    }
    if (!from.url.same_origin(to)) {
        std::erase_if(next.request.headers, [](const Header& h) {
            return h.sensitive || equals_ignoring_ascii_case(h.name, "Authorization");
        });
    }
    return next;
}

}  // namespace nuvracli::http
