/*
 * Tests the mapping from environment to settings through lookups built from in-memory maps.
 * Table-driven cases cover proxy variable precedence, the ALL_PROXY fallback and the CGI cut-off.
 * Separate tests cover the scheme choice of ProxySettings, the masking of proxy credentials, and
 * the certificate variables with the fixed timeout.
 */
#include "http/settings.h"

#include <map>

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

// The lambda copies the map, so the lookup stays usable after a temporary map passed to it is
// gone; a name not in the map reads as unset.
EnvLookup lookup_in(const std::map<std::string, std::string>& env) {
    return [env](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

// expected is written in field order: http, https, no_proxy.
struct ProxyCase {
    std::string what;
    std::map<std::string, std::string> env;
    ProxySettings expected;
};

TEST(ProxySettingsFrom, ReadsTheProxyVariables) {
    const std::vector<ProxyCase> cases{
        {"none", {}, {}},
        {"per scheme", {{"HTTP_PROXY", "http://p1:8080"}, {"HTTPS_PROXY", "http://p2:8443"}},
         {"http://p1:8080", "http://p2:8443", ""}},
        {"upper case first", {{"HTTP_PROXY", "http://upper"}, {"http_proxy", "http://lower"}}, {"http://upper", "", ""}},
        {"lower case alone", {{"https_proxy", "http://lower"}, {"no_proxy", "local"}}, {"", "http://lower", "local"}},
        {"empty upper case is unset", {{"HTTP_PROXY", ""}, {"http_proxy", "http://lower"}}, {"http://lower", "", ""}},
        {"all proxy fills both", {{"ALL_PROXY", "socks5://s:1080"}, {"HTTPS_PROXY", "http://p2"}},
         {"socks5://s:1080", "http://p2", ""}},
        {"all proxy in lower case", {{"all_proxy", "http://a"}}, {"http://a", "http://a", ""}},
        {"no proxy", {{"HTTP_PROXY", "http://p"}, {"NO_PROXY", "localhost,.internal"}, {"no_proxy", "x"}},
         {"http://p", "", "localhost,.internal"}},
        {"cgi: nothing at all",
         {{"REQUEST_METHOD", "GET"}, {"HTTP_PROXY", "http://attacker"}, {"http_proxy", "http://p"},
          {"HTTPS_PROXY", "http://p"}, {"ALL_PROXY", "http://p"}, {"NO_PROXY", "x"}},
         {}},
        {"cgi even when empty", {{"REQUEST_METHOD", ""}, {"http_proxy", "http://p"}}, {}},
    };
    for (const auto& c : cases) {
        // All cases share one loop, so the trace names the case behind a failing expectation.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(proxy_settings_from(lookup_in(c.env)), c.expected);
    }
}

TEST(ProxySettings, PicksTheProxyOfTheUrlScheme) {
    // Any scheme but "https" gets the http entry.
    ProxySettings proxies{"http://plain", "http://secure", ""};
    EXPECT_EQ(proxies.for_scheme("http"), "http://plain");
    EXPECT_EQ(proxies.for_scheme("https"), "http://secure");
}

TEST(WithoutCredentials, HidesWhatStandsBeforeTheLastAtOfAProxy) {
    struct Case {
        std::string proxy;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"http://al%40ice:s3cr3tPw:x y%zz@127.0.0.1:9", "http://***@127.0.0.1:9"},
        {"http://al:pw@ss@proxy:3128", "http://***@proxy:3128"},  // an unencoded "@" in the password
        {"al:pw@proxy:3128", "***@proxy:3128"},                  // no scheme
        {"socks5h://:pw@[::1]:1080/", "socks5h://***@[::1]:1080/"},
        {"http://proxy:3128", "http://proxy:3128"},
        {"http://@proxy", "http://***@proxy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxy);
        EXPECT_EQ(without_credentials(c.proxy), c.shown);
    }
}

TEST(ClientSettingsFrom, MapsTheCertificateVariables) {
    auto settings = client_settings_from(lookup_in({{"SSL_CERT_FILE", "/tmp/ca.pem"}, {"SSL_CERT_DIR", "/tmp/certs"}}));
    EXPECT_EQ(settings.ca_file, "/tmp/ca.pem");
    EXPECT_EQ(settings.ca_dir, "/tmp/certs");
    // The timeout is the constant whatever the environment holds; 30'000 ms compares equal to 30
    // s.
    EXPECT_EQ(settings.timeout, std::chrono::seconds(30));

    // An empty environment leaves both fields empty, which the settings read as libcurl's built-in
    // certificates.
    auto defaults = client_settings_from(lookup_in({}));
    EXPECT_EQ(defaults.ca_file, "");
    EXPECT_EQ(defaults.ca_dir, "");
}

}  // namespace
}  // namespace nuvracli::http
