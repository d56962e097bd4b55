#include "http/redirect.h"

#include <vector>

#include <fmt/format.h>

#include "http/ascii.h"

namespace nuvracli::http {

namespace {

bool becomes_get(Method method, int status) {
    if (status == 303) return method != Method::Get;
    return (status == 301 || status == 302) && method == Method::Post;
}

bool leaves_tls(const Url& from, const Url& to) { return from.scheme == "https" && to.scheme == "http"; }

}  // namespace

bool is_followed_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Result<Request> follow_redirect(const Request& request, const Url& from, int status, const Url& to) {
    if (request.secret_body && leaves_tls(from, to)) {
        return std::unexpected(CliError{fmt::format(
            "redirect from {} to {} not followed: it would send the request's credentials unencrypted", from.text,
            to.text), {}});
    }
    const bool same_origin = from.same_origin(to);
    Request next = request;
    next.url = to.text;
    if (becomes_get(request.method, status)) {
        next.method = Method::Get;
        next.body.reset();
        std::erase_if(next.headers, [](const Header& h) { return equals_ignoring_ascii_case(h.name, "Content-Type"); });
    }
    if (!same_origin) {
        std::erase_if(next.headers, [](const Header& h) {
            return h.sensitive || equals_ignoring_ascii_case(h.name, "Authorization");
        });
    }
    return next;
}

}  // namespace nuvracli::http
