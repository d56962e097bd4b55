#include "e2e/family_case.h"

namespace nuvracli::e2e {

namespace {

constexpr const char* kPlantedToken = "family-case-token";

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
    PlatformCliTest::SetUp();
    write_config("grant_type = \"developer\"\n");
    write(token_file(), std::string(R"({"access_token":")") + kPlantedToken +
                            R"(","refresh_token":null,"expires_at":4102444800,"grant_type":"client_credentials"})");
    platform.tokens().accept_access_token(kPlantedToken);
}

void FamilyCommandTest::run_case(const FamilyCase& c) {
    if (!c.method.empty()) platform.on(c.method, c.target, c.reply);
    const RunResult result = nuvracli(c.args, c.lang);

    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    // Exactly the one request: the planted token spares any request to the token endpoint.
    const auto sent = platform.requests();
    if (c.method.empty()) {
        EXPECT_TRUE(sent.empty()) << "sent " << sent.front().method << " " << sent.front().target;
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    expect_request(sent.front(), c);
}

}  // namespace nuvracli::e2e
