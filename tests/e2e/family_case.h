// One command run against the fake platform, as a row of a family's table of cases: the command
// line, the one request it must send with the platform's answer (or no request at all), and
// exactly what it prints and its exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_cli.h"
#include "fake_platform/reply.h"

namespace nuvracli::e2e {

struct FamilyCase {
    const char* name = "";  // letters and digits only: it names the test
    std::vector<std::string> args{};
    // The route that answers and the request the command must send to it (target: path and
    // query, exactly as sent); an empty method means the command must fail before it obtains a
    // token or sends anything.
    std::string method{};
    std::string target{};
    fake::Reply reply{};
    // The exact body, sent with "Content-Type: application/json"; none: no body and no Content-Type.
    std::optional<std::string> body{};
    std::string out{};
    std::string err{};  // "{cut}" stands for libcurl's cause when the reply breaks off its body
    int status = 0;
    const char* lang = kEnglish;
};

// A failing case shows its name, not its bytes.
void PrintTo(const FamilyCase& c, std::ostream* os);

// The test name of a case, for INSTANTIATE_TEST_SUITE_P.
std::string family_case_name(const testing::TestParamInfo<FamilyCase>& info);

// Each case runs in a fresh home whose config.toml points at a fresh platform. With a request,
// the home holds a valid token that the platform accepts, so the run makes exactly that one
// request; without, the token has expired (with a refresh token), so that getting a new one
// would show as a request too.
class FamilyCommandTest : public PlatformCliTest, public testing::WithParamInterface<FamilyCase> {
protected:
    // Plants the token, programs the answer, runs the command and checks the request, the
    // streams and the status.
    void run_case(const FamilyCase& c);
};

}  // namespace nuvracli::e2e
