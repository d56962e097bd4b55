#include "http/url.h"

#include <optional>

#include <gtest/gtest.h>

#include "http/curl_reference.h"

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

// What curl's URL parser refuses fails with the parser's own message, whose wording is libcurl's.
TEST(ParseUrl, RefusesWhatIsNotAnHttpUrl) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"not a url", std::nullopt},
        {"api.nuvra.example/x", std::nullopt},
        {"", std::nullopt},
        {"http://", std::nullopt},
        {"http://h:99999/", std::nullopt},
        {"http://h/a b", std::nullopt},
        {"ftp://files.example/x", "URL scheme is not allowed"},
        {"file:///etc/passwd", "URL scheme is not allowed"},
    };
    for (const auto& [text, own_cause] : cases) {
        SCOPED_TRACE(text);
        const std::string cause = own_cause.value_or(testing::url_parser_message(text));
        ASSERT_FALSE(cause.empty()) << "libcurl takes it for a URL";
        auto url = parse_url(text);
        ASSERT_FALSE(url);
        EXPECT_EQ(url.error().message, "builder error");
        EXPECT_EQ(url.error().causes, std::vector<std::string>{cause});
    }
}

// Only the user name and password of the authority are hidden: an "@" after it belongs to the path,
// the query or the fragment. `parsed` is how the URL shows once parsed (curl's text of it); none
// when curl takes it for no URL, as it does when the password holds an unencoded "@" (the first
// one ends the credentials, and what follows is no host), which fails without naming the URL.
TEST(UrlWithoutCredentials, HidesTheUserNameAndPasswordOfTheAuthorityOnly) {
    struct Case {
        std::string text, shown;
        std::optional<std::string> parsed;
    };
    const std::vector<Case> cases{
        {"https://api.example/token", "https://api.example/token", "https://api.example/token"},
        {"https://alice@api.example/token", "https://***@api.example/token", "https://***@api.example/token"},
        {"https://alice:s3cr3t@api.example", "https://***@api.example", "https://***@api.example/"},
        {"https://:s3cr3t@api.example/", "https://***@api.example/", "https://***@api.example/"},
        {"https://al%40ice:s3%40cr3t@api.example/", "https://***@api.example/", "https://***@api.example/"},
        {"https://alice:s3@cr3t@api.example/a", "https://***@api.example/a", std::nullopt},
        {"https://api.example/a@b/c?d=e@f#g@h", "https://api.example/a@b/c?d=e@f#g@h",
         "https://api.example/a@b/c?d=e@f#g@h"},
        {"https://api.example?d=e@f", "https://api.example?d=e@f", "https://api.example/?d=e@f"},
        {"https://alice:s3cr3t@api.example/a@b", "https://***@api.example/a@b", "https://***@api.example/a@b"},
        {"http://alice:s3cr3t@[::1]/x", "http://***@[::1]/x", "http://***@[::1]/x"},
        {"http://alice:s3cr3t@127.0.0.1:8443", "http://***@127.0.0.1:8443", "http://***@127.0.0.1:8443/"},
        {"HTTPS://Alice:S3cr3t@API.example:8443/x", "HTTPS://***@API.example:8443/x",
         "https://***@API.example:8443/x"},
        {"alice:s3cr3t@api.example/a@b", "***@api.example/a@b", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(url_without_credentials(c.text), c.shown);
        auto url = parse_url(c.text);
        if (!c.parsed) {
            ASSERT_FALSE(url);
            EXPECT_EQ(url.error().causes, std::vector<std::string>{testing::url_parser_message(c.text)});
            continue;
        }
        ASSERT_TRUE(url) << url.error().chain().back();
        EXPECT_EQ(url->shown(), *c.parsed);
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
