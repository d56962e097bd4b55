// libcurl, loaded and started once per process at the first request: that is the program's
// runtime. A run that makes no request never loads it. When loading or curl_global_init fails,
// the request fails and the failure stays recorded for the rest of the process, so that main
// reports it alone rather than as the command's error.
#pragma once

#include <optional>
#include <string_view>

#include "base/error.h"

namespace nuvracli::http {

struct CurlApi;  // curl_api.h

// The curl functions of a started runtime; the first call loads and starts it. A failure is
// "Failed building the Runtime: {reason}", the same on every call after it.
Result<const CurlApi*> curl_runtime();

// That failure's text, if starting was tried and failed: a view of the text that the process
// keeps, so that reporting it needs no memory.
std::optional<std::string_view> runtime_failure();

// Cleans libcurl up if the runtime was started; the last thing a run does.
void stop_runtime();

}  // namespace nuvracli::http
