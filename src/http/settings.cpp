/*
 * Builds the client's settings from an environment lookup. Each variable group is read through
 * first_set, the per-scheme proxies fall back to the ALL_PROXY value, and the timeout is always
 * kRequestTimeout.
 */
#include "http/settings.h"

#include <initializer_list>

namespace nuvracli::http {

namespace {

std::string first_set(const EnvLookup& getenv, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // An empty value is skipped like an unset one, so HTTP_PROXY="" lets http_proxy through.
        if (auto value = getenv(name); value && !value->empty()) return *value;
    }
    return {};
}

}  // namespace

std::string without_credentials(std::string_view proxy) {
    const size_t at = proxy.rfind('@');
    if (at == std::string_view::npos) return std::string(proxy);
    const size_t scheme_end = proxy.find("://");
    const size_t start = scheme_end < at ? scheme_end + 3 : 0;
    return std::string(proxy.substr(0, start)) + "***" + std::string(proxy.substr(at));
}

ProxySettings proxy_settings_from(const EnvLookup& getenv) {
    // Only presence counts here, so an empty REQUEST_METHOD also turns proxies off, unlike the
    // empty-as-unset rule of first_set.
    if (getenv("REQUEST_METHOD")) return {};
    std::string all = first_set(getenv, {"ALL_PROXY", "all_proxy"});
    std::string http = first_set(getenv, {"HTTP_PROXY", "http_proxy"});
    std::string https = first_set(getenv, {"HTTPS_PROXY", "https_proxy"});
    return ProxySettings{
        .http = http.empty() ? all : http,
        .https = https.empty() ? all : https,
        .no_proxy = first_set(getenv, {"NO_PROXY", "no_proxy"}),
    };
}

ClientSettings client_settings_from(const EnvLookup& getenv) {
    return ClientSettings{
        .timeout = kRequestTimeout,
        .proxies = proxy_settings_from(getenv),
        .ca_file = first_set(getenv, {"SSL_CERT_FILE"}),
        .ca_dir = first_set(getenv, {"SSL_CERT_DIR"}),
    };
}

ClientSettings client_settings_from_process() {
    return client_settings_from(process_environment);
}

}  // namespace nuvracli::http
