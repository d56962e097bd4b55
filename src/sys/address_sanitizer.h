// Whether AddressSanitizer watches this build (GCC and clang say so in different ways).
#pragma once

#include <sanitizer/asan_interface.h>  // also gives GCC a __has_feature

namespace nuvracli {

#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace nuvracli
