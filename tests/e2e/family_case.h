// One command of a family against the fake platform: the answer it is given, the one request it
// must send, and what it must print. The home's configuration points at the platform and holds a
// valid cached token, so every case goes straight to its request.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/harness.h"
#include "fake_platform/fake_platform.h"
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
    Env env{};
};

void PrintTo(const FamilyCase& c, std::ostream* os);

// Test names for INSTANTIATE_TEST_SUITE_P.
std::string family_case_name(const testing::TestParamInfo<FamilyCase>& info);

class FamilyCommandTest : public testing::TestWithParam<FamilyCase> {
protected:
    void SetUp() override;

    // Programs the answer, runs the command and checks the request, the streams and the status.
    void run_case(const FamilyCase& c);

    fake::FakePlatform platform_;
    TempHome home_;
};

}  // namespace nuvracli::e2e
