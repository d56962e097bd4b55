#include "http/url.h"

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

TEST(ParseUrl, NormalizesAndSplitsTheOrigin) {
    struct Case {
        std::string text, normalized, scheme, host;
        long port;
    };
    const std::vector<Case> cases{
        {"https://api.nuvra.example", "https://api.nuvra.example/", "https", "api.nuvra.example", 443},
        {"HTTP://Example.COM:8080/a?b=1", "http://Example.COM:8080/a?b=1", "http", "example.com", 8080},
        {"http://127.0.0.1//api/x", "http://127.0.0.1//api/x", "http", "127.0.0.1", 80},
        {"https://[::1]:9443/t", "https://[::1]:9443/t", "https", "[::1]", 9443},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = parse_url(c.text);
        ASSERT_TRUE(url) << url.error().chain().back();
        EXPECT_EQ(url->text, c.normalized);
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
    }
}

TEST(ParseUrl, RefusesWhatIsNotAnHttpUrl) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"not a url", "Bad scheme"},
        {"api.nuvra.example/x", "Bad scheme"},
        {"", "Bad scheme"},
        {"http://", "No host part in the URL"},
        {"http://h:99999/", "Port number was not a decimal number between 0 and 65535"},
        {"http://h/a b", "Bad path"},
        {"ftp://files.example/x", "URL scheme is not allowed"},
        {"file:///etc/passwd", "URL scheme is not allowed"},
    };
    for (const auto& [text, cause] : cases) {
        SCOPED_TRACE(text);
        auto url = parse_url(text);
        ASSERT_FALSE(url);
        EXPECT_EQ(url.error().message, "builder error");
        EXPECT_EQ(url.error().causes, std::vector<std::string>{cause});
    }
}

TEST(Url, SameOriginNeedsSchemeHostAndPort) {
    auto origin = [](const char* text) { return *parse_url(text); };
    auto base = origin("https://api.example/a");
    EXPECT_TRUE(base.same_origin(origin("https://API.example:443/other?q")));
    EXPECT_FALSE(base.same_origin(origin("http://api.example/a")));
    EXPECT_FALSE(base.same_origin(origin("https://api.example:8443/a")));
    EXPECT_FALSE(base.same_origin(origin("https://evil.example/a")));
}

}  // namespace
}  // namespace nuvracli::http
