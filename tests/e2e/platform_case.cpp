#include "e2e/platform_case.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "fake_platform/fake_platform.h"

namespace nuvracli::e2e {

namespace {

constexpr const char* kAccessToken = "family-test-access-token";

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    ASSERT_TRUE(file.good()) << path;
}

// A password-grant configuration and a cached token that is valid for years, or expired long ago
// (with a refresh token, so that a refresh would be tried).
void plant_account(const TempHome& home, const fake::FakePlatform& platform, bool token_valid) {
    const std::filesystem::path dir = home.file(".nuvracli");
    std::filesystem::create_directories(dir);
    write_file(dir / "config.toml", fmt::format("server = \"{}\"\nclient_id = \"\"\nclient_secret = \"\"\n"
                                                "grant_type = \"password\"\n",
                                                platform.base_url()));
    write_file(dir / "token.json",
               fmt::format("{{\n  \"access_token\": \"{}\",\n  \"refresh_token\": \"family-test-refresh\",\n"
                           "  \"expires_at\": {},\n  \"grant_type\": \"password\"\n}}",
                           kAccessToken, token_valid ? 4102444800 : 1));
}

void expect_request(const fake::RecordedRequest& sent, const Exchange& expected) {
    EXPECT_EQ(sent.method, expected.method);
    EXPECT_EQ(sent.target, expected.target);
    EXPECT_EQ(sent.body, expected.body.value_or(""));
    const auto content_type = sent.header("Content-Type");
    if (expected.body) EXPECT_EQ(content_type, "application/json");
    else EXPECT_EQ(content_type, std::nullopt);
}

}  // namespace

void expect_platform_case(const PlatformCase& c) {
    fake::FakePlatform platform;
    ASSERT_TRUE(platform.running()) << platform.start_error();
    platform.tokens().accept_access_token(kAccessToken);
    TempHome home;
    plant_account(home, platform, c.exchange.has_value());
    if (c.exchange) platform.on(c.exchange->method, c.exchange->target, c.exchange->reply);

    Env env = c.env;
    env.emplace("HOME", home.path());
    const RunResult result = run_cli(c.args, env);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);

    const auto requests = platform.requests();
    if (!c.exchange) {
        EXPECT_TRUE(requests.empty()) << requests.size() << " request(s), the first to " << requests.front().target;
        return;
    }
    ASSERT_EQ(requests.size(), 1u);
    expect_request(requests.front(), *c.exchange);
}

std::string platform_case_name(const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; }

}  // namespace nuvracli::e2e
