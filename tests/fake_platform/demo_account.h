// A small, believable account on a FakePlatform, for the demo and for tests that
// want realistic answers: four boxes in three groups, their monitoring points,
// alarms, history, devices, contacts and control groups.
#pragma once

#include <string_view>

#include "fake_platform/fake_platform.h"

namespace nuvracli::fake {

inline constexpr std::string_view kDemoUsername = "demo";
inline constexpr std::string_view kDemoPassword = "demo";

// Adds the demo login (password grant) and an answer for every route of the demo
// account: monitoring-point values and history rows follow what the request asks for,
// the rest is fixed; write operations answer 200 with an empty body.
void program_demo_account(FakePlatform& platform);

}  // namespace nuvracli::fake
