#include "http/url.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "http/ascii.h"
#include "http/curl_api.h"
#include "http/errors.h"
#include "http/runtime.h"
#include "http/settings.h"

namespace nuvracli::http {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(CurlApi::url_cleanup)>;

Result<std::string> get_part(const CurlApi& curl, CURLU* handle, CURLUPart part, unsigned int flags = 0) {
    char* value = nullptr;
    if (CURLUcode code = curl.url_get(handle, part, &value, flags); code != CURLUE_OK) {
        return std::unexpected(builder_error(curl.url_strerror(code)));
    }
    std::string text(value);
    curl.free(value);
    return text;
}

}  // namespace

bool Url::same_origin(const Url& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
}

std::string Url::shown() const { return url_without_credentials(text); }

// A proxy's credentials are found by the same rule within the whole text: applied to the scheme
// and authority alone, it is the URL's.
std::string url_without_credentials(std::string_view url) {
    const size_t scheme_end = url.find("://");
    const size_t authority_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    const size_t authority_end = std::min(url.find_first_of("/?#", authority_start), url.size());
    return without_credentials(url.substr(0, authority_end)) + std::string(url.substr(authority_end));
}

Result<Url> parse_url(std::string_view text) {
    auto runtime = curl_runtime();
    if (!runtime) return std::unexpected(runtime.error());
    const CurlApi& curl = **runtime;
    UrlHandle handle(curl.url(), curl.url_cleanup);
    if (!handle) return std::unexpected(builder_error("out of memory"));
    if (CURLUcode code = curl.url_set(handle.get(), CURLUPART_URL, std::string(text).c_str(), 0); code != CURLUE_OK) {
        return std::unexpected(builder_error(curl.url_strerror(code)));
    }
    Url url;
    auto scheme = get_part(curl, handle.get(), CURLUPART_SCHEME);
    if (!scheme) return std::unexpected(scheme.error());
    url.scheme = ascii_lower(*scheme);
    if (url.scheme != "http" && url.scheme != "https") return std::unexpected(builder_error("URL scheme is not allowed"));
    auto host = get_part(curl, handle.get(), CURLUPART_HOST);
    auto port = get_part(curl, handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    auto whole = get_part(curl, handle.get(), CURLUPART_URL);
    if (!host) return std::unexpected(host.error());
    if (!port) return std::unexpected(port.error());
    if (!whole) return std::unexpected(whole.error());
    url.host = ascii_lower(*host);
    std::from_chars(port->data(), port->data() + port->size(), url.port);
    url.text = *whole;
    return url;
}

}  // namespace nuvracli::http
