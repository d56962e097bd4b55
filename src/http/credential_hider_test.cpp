#include "http/credential_hider.h"

#include <gtest/gtest.h>

#include "http/errors.h"

namespace nuvracli::http {
namespace {

// `text` quoted twice in a message and once in each of two causes, as curl's texts and ours may.
CliError quoting(const std::string& text) {
    return CliError{"bad '" + text + "' and again " + text, {"first " + text, text + " last"}};
}

struct ShownCase {
    std::string text;
    std::string shown;
};

void expect_hidden(const CredentialHider& hider, const ShownCase& c) {
    const CliError hidden = hider.hide(quoting(c.text));
    EXPECT_EQ(hidden.message, quoting(c.shown).message);
    EXPECT_EQ(hidden.causes, quoting(c.shown).causes);
}

TEST(CredentialHider, HidesTheCredentialsOfEachProxy) {
    const std::vector<ShownCase> cases{
        {"http://al%40ice:s3cr3tPw:x y%zz@127.0.0.1:9", "http://***@127.0.0.1:9"},
        {"http://al:pw@ss@proxy:3128", "http://***@proxy:3128"},
        {"al:pw@proxy:3128", "***@proxy:3128"},
        {"socks5h://:pw@[::1]:1080/", "socks5h://***@[::1]:1080/"},
        {"http://proxy:3128", "http://proxy:3128"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const ProxySettings& proxies : {ProxySettings{.http = c.text}, ProxySettings{.https = c.text}}) {
            expect_hidden(CredentialHider(proxies), c);
        }
    }
    const CredentialHider both(ProxySettings{"http://a:one@p1", "http://b:two@p2", ""});
    EXPECT_EQ(both.hide(CliError{"http://b:two@p2 http://a:one@p1", {}}).message, "http://***@p2 http://***@p1");
    EXPECT_EQ(CredentialHider(ProxySettings{}).hide(CliError{"no proxy", {"none"}}).causes,
              std::vector<std::string>{"none"});
}

// Each URL added is shown in its parsed form's shown form (url.h), and only a URL added is.
TEST(CredentialHider, HidesTheCredentialsOfEachUrlAdded) {
    const std::vector<ShownCase> cases{
        {"https://api.example/token", "https://api.example/token"},
        {"https://alice@api.example/token", "https://***@api.example/token"},
        {"https://alice:s3cr3t@api.example/a@b?c=d@e", "https://***@api.example/a@b?c=d@e"},
        {"http://alice:s3cr3t@[::1]:8080/x", "http://***@[::1]:8080/x"},
    };
    CredentialHider hider(ProxySettings{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = parse_url(c.text);
        ASSERT_TRUE(url);
        const CliError before = quoting(url->text);
        EXPECT_EQ(hider.hide(before).message, before.message) << "not added yet";
        hider.add(*url);
        expect_hidden(hider, {url->text, c.shown});
    }
    for (const auto& c : cases) expect_hidden(hider, {c.text, c.shown});  // every one added stays hidden
}

TEST(CredentialHider, HidesTheFailureOfASendOrOfItsBody) {
    CredentialHider hider(ProxySettings{.https = "http://p:proxy-pw@proxy:3128"});
    hider.add(*parse_url("https://alice:s3cr3t@api.example/token"));
    const std::string quoted = "https://alice:s3cr3t@api.example/token via http://p:proxy-pw@proxy:3128";
    const std::string shown = "https://***@api.example/token via http://***@proxy:3128";

    auto failed = hider.hide(Result<Response>(std::unexpected(sending_error(quoted, quoted))));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "error sending request for url (" + shown + ")");
    EXPECT_EQ(failed.error().causes, std::vector<std::string>{shown});

    auto cut = hider.hide(Result<Response>(Response{.status = 200, .body_failure = body_error(quoted)}));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->status, 200);
    EXPECT_EQ(cut->body_failure->causes, std::vector<std::string>{shown});

    auto whole = hider.hide(Result<Response>(Response{.status = 200, .body = quoted}));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->read_body(), quoted) << "a body is the server's, not a message of ours";
    EXPECT_FALSE(whole->body_failure);
}

}  // namespace
}  // namespace nuvracli::http
