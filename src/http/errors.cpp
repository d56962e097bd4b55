/*
 * Builds the HTTP layer's four kinds of CliError: each has a fixed English message and the given
 * text as its only cause, and only the sending error's message names the URL.
 */
#include "http/errors.h"

#include <fmt/format.h>

namespace nuvracli::http {

CliError sending_error(std::string_view url, std::string cause) {
    return CliError{fmt::format("error sending request for url ({})", url), {std::move(cause)}};
}

CliError builder_error(std::string cause) { return CliError{"builder error", {std::move(cause)}}; }

CliError body_error(std::string cause) {
    return CliError{"error reading a body from connection", {std::move(cause)}};
}

CliError decoding_error(std::string cause) {
    return CliError{"error decoding response body", {std::move(cause)}};
}

}  // namespace nuvracli::http
