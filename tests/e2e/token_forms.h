// What the token endpoint is sent: the built-in client pair, the long scope, the password form,
// and the bodies seen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "fake_platform/fake_platform.h"

namespace nuvracli::e2e {

inline constexpr std::string_view kPasswordPair =
    "client_id=nuvraDataClient&client_secret=5c1e07ab2f94d6e8a3b0c7f15d2e9a64";
inline constexpr std::string_view kLongScope = "scope=openid+offline_access+nuvra+email+profile";

// The password login's form for `user` and `password`, both already form-encoded.
inline std::string password_form(std::string_view user, std::string_view password) {
    return fmt::format("{}&grant_type=password&username={}&password={}&{}", kPasswordPair, user, password, kLongScope);
}

// The form bodies the platform's token endpoint received, in order.
inline std::vector<std::string> token_bodies(const fake::FakePlatform& platform) {
    std::vector<std::string> bodies;
    for (const auto& request : platform.requests_to(fake::kTokenPath)) bodies.push_back(request.body);
    return bodies;
}

}  // namespace nuvracli::e2e
