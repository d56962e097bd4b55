// What the HTTP client is configured with: its timeout, its proxies and its trust anchors.
// All of it is read from the environment once, when the client is built.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/environment.h"

namespace nuvracli::http {

// The total time one request may take, redirects and body included.
inline constexpr std::chrono::milliseconds kRequestTimeout{30'000};

// Proxies per URL scheme, passed to curl explicitly so that it never reads the environment
// on its own. An empty proxy means a direct connection.
struct ProxySettings {
    std::string http{};      // for http:// URLs
    std::string https{};     // for https:// URLs
    std::string no_proxy{};  // hosts reached directly (curl's list form: commas, domain suffixes, "*")

    const std::string& for_scheme(std::string_view scheme) const { return scheme == "https" ? https : http; }
    bool operator==(const ProxySettings&) const = default;
};

// `proxy` with what stands between its "://" (or its start) and its last "@" written "***": the
// user name and password, which no message may show (libcurl quotes a proxy that it cannot use
// whole, password and all; credential_hider.h).
std::string without_credentials(std::string_view proxy);

// From HTTP_PROXY, HTTPS_PROXY, ALL_PROXY and NO_PROXY, each name in upper case before lower
// case, an empty value counting as unset. With REQUEST_METHOD set (a CGI environment, where
// HTTP_PROXY may come from a request header) no proxy is used at all.
ProxySettings proxy_settings_from(const EnvLookup& getenv);

struct ClientSettings {
    std::chrono::milliseconds timeout = kRequestTimeout;
    ProxySettings proxies{};
    // libcurl reads neither variable itself; OpenSSL's programs take them in place of its defaults.
    std::string ca_file{};  // SSL_CERT_FILE: a bundle of trusted certificates; empty: libcurl's built-in one
    std::string ca_dir{};   // SSL_CERT_DIR: a hashed certificate directory; empty: libcurl's built-in one
};

// The settings for this process, from its environment.
ClientSettings client_settings_from(const EnvLookup& getenv);
ClientSettings client_settings_from_process();

}  // namespace nuvracli::http
