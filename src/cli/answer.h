// The two ends of a family request: reading its answer under the parse context, or reporting
// success for a request whose answer is not read.
#pragma once

#include <expected>
#include <utility>

#include "api/client.h"
#include "cli/error.h"
#include "json/reader.h"
#include "json/value.h"
#include "output/print.h"

namespace nuvracli {

// The answer read with `read` (as for read_answer) once the request has succeeded. A failed
// request passes unchanged, already in its request context; an answer that does not read is
// wrapped in `parse_context`.
template <class Read>
auto answer_of(Result<http::Response> response, Read read, const Msg& parse_context)
    -> decltype(read_answer(*response, read)) {
    if (!response) return std::unexpected(std::move(response.error()));
    return with_context(read_answer(*response, read), parse_context);
}

// Reads an answer that is printed as it came, whatever JSON it is.
inline json::Parse<json::Value> any_json(json::Reader& r) { return r.read_value(); }

// A request whose answer is not read: its 2xx status alone is success, shown as `done`.
inline Status report_done(Result<http::Response> response, const Msg& done, bool text_mode) {
    if (!response) return std::unexpected(std::move(response.error()));
    return print_status(tr(done), text_mode);
}

}  // namespace nuvracli
