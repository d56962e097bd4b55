/*
 * Factories for Reply; empty and redirect clear the JSON content type, so their answers carry no
 * Content-Type.
 */
#include "fake_platform/reply.h"

#include <utility>

namespace nuvracli::fake {

Reply Reply::json(std::string body, int status) {
    return Reply{.status = status, .body = std::move(body)};
}

Reply Reply::empty(int status) { return Reply{.status = status, .content_type = ""}; }

Reply Reply::redirect(std::string location, int status) {
    return Reply{.status = status, .headers = {{"Location", std::move(location)}}, .content_type = ""};
}

}  // namespace nuvracli::fake
