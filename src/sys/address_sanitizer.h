// Whether AddressSanitizer watches this build, and the poison it keeps on memory the program maps
// itself. The sanitizer's own header comes in only when the sanitizer does: a compiler installed
// without its sanitizer runtime has no such header, and a build without the sanitizer needs none.
#pragma once

#include <cstddef>

// GCC says so by a macro, clang by a feature test that GCC 12 does not know.
#if defined(__SANITIZE_ADDRESS__)
#define NUVRACLI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVRACLI_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef NUVRACLI_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace nuvracli {

#ifdef NUVRACLI_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;

// A read or write of [begin, begin + bytes) is reported from now on.
inline void poison_memory(const void* begin, size_t bytes) { __asan_poison_memory_region(begin, bytes); }
// [begin, begin + bytes) may be used again.
inline void unpoison_memory(const void* begin, size_t bytes) { __asan_unpoison_memory_region(begin, bytes); }
// The first byte of [begin, begin + bytes) whose use would be reported, or null.
inline const void* first_poisoned_byte(const void* begin, size_t bytes) {
    return __asan_region_is_poisoned(const_cast<void*>(begin), bytes);
}
#else
inline constexpr bool kAddressSanitizer = false;

inline void poison_memory(const void*, size_t) {}
inline void unpoison_memory(const void*, size_t) {}
inline const void* first_poisoned_byte(const void*, size_t) { return nullptr; }
#endif

}  // namespace nuvracli
