#include "e2e/family_case.h"

#include <filesystem>
#include <fstream>

namespace nuvracli::e2e {

namespace {

constexpr const char* kPlantedToken = "family-case-token";

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

void expect_request(const fake::RecordedRequest& request, const FamilyCase& c) {
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + kPlantedToken);
    if (c.body) {
        EXPECT_EQ(request.body, *c.body);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    } else {
        EXPECT_EQ(request.body, "");
        EXPECT_FALSE(request.has_header("Content-Type"));
    }
}

}  // namespace

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

std::string family_case_name(const testing::TestParamInfo<FamilyCase>& info) { return info.param.name; }

void FamilyCommandTest::SetUp() {
    ASSERT_TRUE(platform_.running()) << platform_.start_error();
    const std::filesystem::path dir = std::filesystem::path(home_.path()) / ".nuvracli";
    std::filesystem::create_directories(dir);
    write_file(dir / "config.toml", "server = \"" + platform_.base_url() +
                                        "\"\nclient_id = \"dev\"\nclient_secret = \"s\"\ngrant_type = \"developer\"\n");
    write_file(dir / "token.json", std::string(R"({"access_token":")") + kPlantedToken +
                                       R"(","refresh_token":null,"expires_at":4102444800,"grant_type":"client_credentials"})");
    platform_.tokens().accept_access_token(kPlantedToken);
}

void FamilyCommandTest::run_case(const FamilyCase& c) {
    if (!c.method.empty()) platform_.on(c.method, c.target, c.reply);
    Env env = c.env;
    env.emplace("HOME", home_.path());
    const RunResult result = run_cli(c.args, env);

    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    // Exactly the one request: the planted token spares any request to the token endpoint.
    const auto sent = platform_.requests();
    if (c.method.empty()) {
        EXPECT_TRUE(sent.empty()) << "sent " << sent.front().method << " " << sent.front().target;
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    expect_request(sent.front(), c);
}

}  // namespace nuvracli::e2e
