// What libcurl itself says, for the tests. Its wording changes between its versions ("transfer
// closed with 90 bytes remaining to read" became "end of response with 90 bytes missing"), so a
// test that expects one of its texts takes it from the libcurl the program loads, asked directly
// the same question, never as the literal of one version.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "http/curl_api.h"
#include "http/runtime.h"
#include "http/test_server.h"

namespace nuvracli::http::testing {

inline const CurlApi& curl() { return **curl_runtime(); }

// The URL parser's message for `text`, parsed as the program parses it; empty when it is a URL.
inline std::string url_parser_message(const std::string& text) {
    const CurlApi& api = curl();
    std::unique_ptr<CURLU, decltype(CurlApi::url_cleanup)> handle(api.url(), api.url_cleanup);
    const CURLUcode code = api.url_set(handle.get(), CURLUPART_URL, text.c_str(), 0);
    return code == CURLUE_OK ? "" : api.url_strerror(code);
}

struct ReferenceTransfer {
    bool headers_complete = false;  // libcurl took a final (non-1xx) header block whole
    std::string error;              // libcurl's text for the failure; empty when it succeeded
};

// The trust anchors of a reference transfer; an empty one keeps libcurl's built-in default.
struct ReferenceTrust {
    std::string ca_file;
    std::string ca_dir;
};

// A plain GET of `url`, made with libcurl directly; the body is dropped.
inline ReferenceTransfer reference_get(const std::string& url, const ReferenceTrust& trust = {}) {
    const CurlApi& api = curl();
    struct State {
        const CurlApi& api;
        CURL* handle;
        ReferenceTransfer result;
    };
    std::unique_ptr<CURL, decltype(CurlApi::easy_cleanup)> handle(api.easy_init(), api.easy_cleanup);
    State state{api, handle.get(), {}};
    char error[CURL_ERROR_SIZE] = {};
    using Callback = size_t (*)(char*, size_t, size_t, void*);
    Callback on_header = [](char* data, size_t size, size_t count, void* user) {
        auto& s = *static_cast<State*>(user);
        const std::string_view line(data, size * count);
        long status = 0;
        s.api.easy_getinfo(s.handle, CURLINFO_RESPONSE_CODE, &status);
        if ((line == "\r\n" || line == "\n") && status >= 200) s.result.headers_complete = true;
        return size * count;
    };
    Callback drop = [](char*, size_t size, size_t count, void*) { return size * count; };
    api.easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    api.easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(handle.get(), CURLOPT_TIMEOUT, 10L);
    api.easy_setopt(handle.get(), CURLOPT_PROXY, "");
    if (!trust.ca_file.empty()) api.easy_setopt(handle.get(), CURLOPT_CAINFO, trust.ca_file.c_str());
    if (!trust.ca_dir.empty()) api.easy_setopt(handle.get(), CURLOPT_CAPATH, trust.ca_dir.c_str());
    api.easy_setopt(handle.get(), CURLOPT_ERRORBUFFER, error);
    api.easy_setopt(handle.get(), CURLOPT_HEADERFUNCTION, on_header);
    api.easy_setopt(handle.get(), CURLOPT_HEADERDATA, &state);
    api.easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, drop);
    const CURLcode code = api.easy_perform(handle.get());
    if (code != CURLE_OK) state.result.error = *error != '\0' ? error : api.easy_strerror(code);
    return state.result;
}

// libcurl's text for a reply that announces a `length`-byte body and closes after `sent`.
inline std::string short_body_text(uint64_t length, std::string_view sent) {
    RawServer server([&](const std::string&) {
        return Reply{.bytes = fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n{}", length, sent),
                     .close = true};
    });
    return reference_get(server.url("/")).error;
}

}  // namespace nuvracli::http::testing
