// One command run against the fake platform, as a row of a family's table of cases: the command
// line, the one request it must send with the platform's answer (or no request at all), and
// exactly what it prints and its exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/platform_cli.h"
#include "fake_platform/reply.h"

namespace nuvracli::e2e {

// The one request a command sends and what the platform answers to it.
struct Exchange {
    std::string method;
    std::string target;  // path and query, exactly as sent
    // The exact body, sent with "Content-Type: application/json"; none: no body and no Content-Type.
    std::optional<std::string> body;
    fake::Reply reply;
};

struct PlatformCase {
    std::string name;  // letters and digits only: it names the test
    std::vector<std::string> args;
    // None: the command must fail before it obtains a token or sends anything.
    std::optional<Exchange> exchange;
    std::string out;
    std::string err;
    int status = 0;
    std::string lang = kEnglish;
};

// A family's table: each case runs in a fresh home whose config.toml points at a fresh platform.
// With an exchange, the home holds a valid token that the platform accepts, so the run makes
// exactly the one request; without, the token has expired, so that getting a new one would show
// as a request too.
class PlatformCaseTest : public PlatformCliTest, public testing::WithParamInterface<PlatformCase> {
protected:
    void expect_case();
};

// A failing case shows its name, not its bytes.
void PrintTo(const PlatformCase& c, std::ostream* os);

// The test name of a case, for INSTANTIATE_TEST_SUITE_P.
std::string platform_case_name(const testing::TestParamInfo<PlatformCase>& info);

}  // namespace nuvracli::e2e
