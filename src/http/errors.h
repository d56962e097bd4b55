// The HTTP layer's own failures. Their texts are English only: they appear as causes
// beneath the program's bilingual messages.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace nuvracli::http {

// The request could not be sent, or no response arrived (connection, TLS, timeout, redirects).
CliError sending_error(std::string_view url, std::string cause);

// The request could not be formed (the URL does not parse, a header is not valid).
CliError builder_error(std::string cause);

// The response's headers arrived but its body broke off.
CliError body_error(std::string cause);

// The body arrived but does not read as what the caller expected (the reader's message as cause).
CliError decoding_error(std::string cause);

}  // namespace nuvracli::http
