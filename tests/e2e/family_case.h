// One command of a family against the fake platform: the answer it is given, the one request it
// must send, and what it must print. The home's configuration points at the platform and holds a
// valid cached token, so every case goes straight to its request.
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
    const char* name = "";
    std::vector<std::string> args{};
    // The route that answers and the request the command must send to it; an empty method means
    // the command must send no request at all.
    std::string method{};
    std::string target{};
    fake::Reply reply{};
    // The exact body, sent with "Content-Type: application/json"; none: no body and no Content-Type.
    std::optional<std::string> body{};
    std::string out{};
    std::string err{};
    int status = 0;
    const char* lang = kEnglish;
};

void PrintTo(const FamilyCase& c, std::ostream* os);

// Test names for INSTANTIATE_TEST_SUITE_P.
std::string family_case_name(const testing::TestParamInfo<FamilyCase>& info);

class FamilyCommandTest : public PlatformCliTest, public testing::WithParamInterface<FamilyCase> {
protected:
    void SetUp() override;

    // Programs the answer, runs the command and checks the request, the streams and the status.
    void run_case(const FamilyCase& c);
};

}  // namespace nuvracli::e2e
