/*
 * Tests redirect handling through a `follow` helper that builds the hop, checks the next URL and
 * returns the rewritten request. The common fixture is a POST with an Authorization header, a
 * sensitive header and a Content-Type. The tests vary the method, status, origin and scheme, and
 * compare header names in order, the bodies and the exact refusal message.
 */
#include "http/redirect.h"

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

// Dereferences without a check, so every URL given here must parse.
Url url(const char* text) { return *parse_url(text); }

// Dereferences without a check, so each call must pass a followed status and an http or https
// target.
Redirect redirect(int status, const char* target) { return *Redirect::of(status, target); }

// The request after `request`, sent to `from`, was answered with a redirect of `status` to `to`.
Result<Request> follow(const Request& request, const char* from, int status, const char* to) {
    auto next = follow_redirect(Hop{request, url(from)}, redirect(status, to));
    if (!next) return std::unexpected(std::move(next.error()));
    // Every followed hop must carry the target's parsed text, so the callers check only the
    // request.
    EXPECT_EQ(next->url.text, url(to).text);
    return std::move(next->request);
}

Request post_with_secret(bool secret_body = false) {
    return Request{
        .method = Method::Post,
        .url = "https://api.example/token",
        .headers = {{"Authorization", "Bearer t"}, {"X-Secret", "s", true}, {"Content-Type", "application/json"}},
        .body = "{}",
        .secret_body = secret_body,
    };
}

std::vector<std::string> header_names(const Request& request) {
    std::vector<std::string> names;
    for (const auto& header : request.headers) names.push_back(header.name);
    return names;
}

TEST(FollowRedirect, ChangesTheMethodByStatus) {
    struct Case {
        Method method;
        int status;
        Method next;
        bool keeps_body;
    };
    const std::vector<Case> cases{
        {Method::Post, 301, Method::Get, false}, {Method::Post, 302, Method::Get, false},
        {Method::Post, 303, Method::Get, false}, {Method::Put, 303, Method::Get, false},
        {Method::Delete, 303, Method::Get, false}, {Method::Put, 301, Method::Put, true},
        {Method::Delete, 302, Method::Delete, true}, {Method::Post, 307, Method::Post, true},
        {Method::Put, 308, Method::Put, true}, {Method::Get, 303, Method::Get, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(method_name(c.method)) + " " + std::to_string(c.status));
        Request request = post_with_secret();
        request.method = c.method;
        auto next = follow(request, "https://api.example/token", c.status, "https://api.example/v2");
        ASSERT_TRUE(next);
        EXPECT_EQ(next->method, c.next);
        EXPECT_EQ(next->url, "https://api.example/v2");
        EXPECT_EQ(next->body.has_value(), c.keeps_body);
        // Content-Type goes only when the method becomes GET. Both secret headers stay, since the
        // origin does not change.
        auto expected_headers = c.keeps_body ? std::vector<std::string>{"Authorization", "X-Secret", "Content-Type"}
                                             : std::vector<std::string>{"Authorization", "X-Secret"};
        EXPECT_EQ(header_names(*next), expected_headers);
    }
}

TEST(FollowRedirect, DropsSecretsOnAnyChangeOfOrigin) {
    // Another host, another scheme and another port each count as a change of origin.
    for (const char* target : {"https://other.example/v2", "http://api.example/v2", "https://api.example:8443/v2"}) {
        SCOPED_TRACE(target);
        auto next = follow(post_with_secret(), "https://api.example/token", 307, target);
        ASSERT_TRUE(next);
        // Only Content-Type survives. With secret_body false even the http target is followed, and
        // a 307 keeps the body.
        EXPECT_EQ(header_names(*next), std::vector<std::string>{"Content-Type"});
        EXPECT_EQ(next->body, "{}");
    }
    Request lower_case = post_with_secret();
    // The lower-case name is matched without regard to case and dropped, though it is not marked
    // sensitive.
    lower_case.headers = {{"authorization", "Bearer t"}};
    auto next = follow(lower_case, "https://api.example/", 302, "https://other.example/");
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->headers.empty());
}

TEST(FollowRedirect, ASecretBodyNeverLeavesHttpsForHttp) {
    struct Case {
        const char* from;
        const char* to;
        bool followed;
    };
    const std::vector<Case> cases{
        {"https://api.example/token", "https://other.example:8443/token", true},
        {"https://api.example/token", "http://api.example/token", false},
        {"https://api.example/token", "HTTP://other.example/token", false},
        {"http://api.example/token", "http://other.example/token", true},
        {"http://api.example/token", "https://other.example/token", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // Each followed status gets the same refusal, including 303, which would have turned the
        // request into a GET without a body.
        for (int status : {301, 302, 303, 307, 308}) {
            SCOPED_TRACE(status);
            auto next = follow(post_with_secret(true), c.from, status, c.to);
            ASSERT_EQ(next.has_value(), c.followed);
            if (!c.followed) {
                EXPECT_EQ(next.error().message, "redirect from " + url(c.from).text + " to " + url(c.to).text +
                                                    " not followed: a request that carries credentials does not "
                                                    "leave https for plain http");
                EXPECT_TRUE(next.error().causes.empty());
            }
        }
        // Without secret_body, every one of these cases is followed, including https to http.
        EXPECT_TRUE(follow(post_with_secret(false), c.from, 307, c.to));
    }
}

TEST(Redirect, IsARedirectStatusWithAnHttpTarget) {
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        auto followed = Redirect::of(status, "HTTPS://other.example/v2?a=1");
        ASSERT_TRUE(followed);
        EXPECT_EQ(followed->status(), status);
        EXPECT_EQ(followed->target().text, "https://other.example/v2?a=1");
        // Each of these statuses still needs a Location that parses as http or https.
        EXPECT_FALSE(Redirect::of(status, std::nullopt));
        EXPECT_FALSE(Redirect::of(status, "ftp://other.example/file"));
        EXPECT_FALSE(Redirect::of(status, "not a url"));
    }
    // 300, 304, 305 and 306 are 3xx codes, yet none of them is followed.
    for (int status : {200, 300, 304, 305, 306, 309, 399, 404}) {
        EXPECT_FALSE(Redirect::of(status, "https://other.example/")) << status;
    }
}

}  // namespace
}  // namespace nuvracli::http
