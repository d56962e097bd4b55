#include "http/redirect.h"

#include <vector>

#include "http/ascii.h"

namespace nuvracli::http {

namespace {

bool becomes_get(Method method, int status) {
    if (status == 303) return method != Method::Get;
    return (status == 301 || status == 302) && method == Method::Post;
}

}  // namespace

bool is_followed_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<Request> follow_redirect(const Request& request, const Url& from, int status, const Url& to) {
    if (!is_followed_redirect(status)) return std::nullopt;
    const bool same_origin = from.same_origin(to);
    if (request.same_origin_redirects_only && !same_origin) return std::nullopt;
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
