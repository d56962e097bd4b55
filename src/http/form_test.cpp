/*
 * Tests both encoders against literal expected strings, covering kept punctuation, the handling of
 * spaces, UTF-8 text, control bytes, empty input and the order of pairs.
 */
#include "http/form.h"

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

TEST(FormUrlencode, KeepsOnlyTheUnreservedFormBytes) {
    EXPECT_EQ(form_urlencode({{"grant_type", "password"}, {"scope", "openid offline_access nuvra"}}),
              "grant_type=password&scope=openid+offline_access+nuvra");
    // In a form '*' stays and '~' becomes %7E, the opposite of the component cases below.
    EXPECT_EQ(form_urlencode({{"password", "p@ss w0rd+&=%~!*-._"}}), "password=p%40ss+w0rd%2B%26%3D%25%7E%21*-._");
    EXPECT_EQ(form_urlencode({{"user name", "张三"}}), "user+name=%E5%BC%A0%E4%B8%89");
    EXPECT_EQ(form_urlencode({{"line", "a\r\nb\t/"}}), "line=a%0D%0Ab%09%2F");
}

TEST(FormUrlencode, KeepsEmptyNamesAndValuesInOrder) {
    EXPECT_EQ(form_urlencode({}), "");
    EXPECT_EQ(form_urlencode({{"username", ""}, {"password", ""}}), "username=&password=");
    // An empty name still yields "=", and the pairs keep their given order rather than being
    // sorted.
    EXPECT_EQ(form_urlencode({{"", ""}, {"b", "2"}, {"a", "1"}}), "=&b=2&a=1");
}

TEST(PercentEncodeComponent, KeepsOnlyTheUnreservedUrlBytes) {
    // The last case is built with an explicit length of 3, since its leading NUL would otherwise
    // end the literal at zero bytes.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"AZaz09-._~", "AZaz09-._~"},
        {"", ""},
        {"box 1", "box%201"},
        {"a/b?c#d&e=f+g", "a%2Fb%3Fc%23d%26e%3Df%2Bg"},
        {"100%*", "100%25%2A"},
        {"盒子", "%E7%9B%92%E5%AD%90"},
        {std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(percent_encode_component(text), encoded);
    }
}

}  // namespace
}  // namespace nuvracli::http
