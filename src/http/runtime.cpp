/*
 * Keeps the process's one libcurl runtime in a function-local static. curl_runtime loads the
 * library and runs curl_global_init once under std::call_once, storing the result, success or
 * failure. runtime_failure and stop_runtime only read that stored outcome and never start
 * anything. Every later curl_runtime call returns the stored outcome, so a failed start is never
 * retried and gives the same error each time.
 */
#include "http/runtime.h"

#include <mutex>

#include <fmt/format.h>

#include "http/curl_api.h"

namespace nuvracli::http {

namespace {

struct Runtime {
    std::once_flag once;
    std::optional<Result<CurlApi>> outcome;  // none until the first request tries to start it
};

Runtime& runtime() {
    static Runtime state;
    return state;
}

// Fails with the loader's or libcurl's text.
Result<CurlApi> load_and_start() {
    auto api = load_curl_api();
    if (!api) return api;
    if (CURLcode code = api->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) return fail(api->easy_strerror(code));
    return api;
}

Result<CurlApi> start() {
    auto api = load_and_start();
    if (!api) return fail(fmt::format("Failed building the Runtime: {}", api.error().message));
    return api;
}

}  // namespace

Result<const CurlApi*> curl_runtime() {
    Runtime& state = runtime();
    // call_once makes any concurrent first callers wait for the one start, so outcome is set by
    // the time the next line reads it.
    std::call_once(state.once, [&] { state.outcome = start(); });
    const Result<CurlApi>& api = *state.outcome;
    if (!api) return std::unexpected(api.error());
    return &*api;
}

std::optional<std::string_view> runtime_failure() {
    const Runtime& state = runtime();
    if (!state.outcome || *state.outcome) return std::nullopt;
    return state.outcome->error().message;
}

void stop_runtime() {
    const Runtime& state = runtime();
    if (state.outcome && *state.outcome) (*state.outcome)->global_cleanup();
}

}  // namespace nuvracli::http
