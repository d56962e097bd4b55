// The last steps of a request, shared by the command handlers: reading the answer a command uses,
// or reporting a change whose answer it does not read.
//
// The caller wraps the request in its request context first, so that each failure carries
// exactly one context: the request's, or the answer's.
#pragma once

#include <utility>

#include "api/client.h"
#include "base/error.h"
#include "output/print.h"

namespace nuvracli {

// The answer of a sent request read whole by `read` (a record reader such as
// json::read_list<BoxGroup>). A failed request passes on unchanged; a body that does not read
// fails under `parse_context`.
// The answer holds the response, whose body its raw JSON values point into.
template <class Read>
auto read_reply(Result<http::Response> sent, Read read, const Msg& parse_context)
    -> decltype(read_answer(std::move(*sent), read)) {
    if (!sent) return std::unexpected(std::move(sent.error()));
    return with_context(read_answer(std::move(*sent), read), parse_context);
}

// As read_reply, for an answer that may be any JSON value.
inline Result<Answer<json::RawValue>> read_json_reply(Result<http::Response> sent, const Msg& parse_context) {
    if (!sent) return std::unexpected(std::move(sent.error()));
    return with_context(read_json_answer(std::move(*sent)), parse_context);
}

// A change whose answer is not read, its request sent with http::BodyUse::Unread: the 2xx
// status and headers alone are success, reported as `done`, without waiting for the body.
inline Status report_done(Result<http::Response> sent, const Msg& done, OutputMode mode) {
    if (!sent) return std::unexpected(std::move(sent.error()));
    return print_status(tr(done), mode);
}

}  // namespace nuvracli
