/*
 * Checks that, once the allocator is set up, large blocks land in memory the kernel has advised
 * for huge pages, by finding each block's mapping in /proc/self/smaps and looking for "hg" in its
 * VmFlags line.
 */
#include "sys/allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace nuvracli {
namespace {

// The kernel's flags ("VmFlags:" in /proc/self/smaps) of the mapping that holds `address`.
std::string mapping_flags(const void* address) {
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t begin = 0, end = 0;
        // A mapping's header line parses as two hex addresses and has its first colon (in the
        // device field) after a space; a field line such as "Size:" has its colon before any
        // space.
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = begin <= target && target < end;
        } else if (inside && line.starts_with("VmFlags:")) {
            return line;
        }
    }
    // When no mapping holds the address, the flags are empty and has_flag finds nothing.
    return {};
}

bool has_flag(const std::string& flags, const std::string& flag) {
    std::istringstream words(flags);
    for (std::string word; words >> word;) {
        if (word == flag) return true;
    }
    return false;
}

TEST(HeapPreparation, WhatIsAllocatedAfterItLiesInMemoryAdvisedForHugePages) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator keeps no heap of its own to prepare";
#endif
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) GTEST_SKIP() << "no huge pages here";
    keep_freed_memory_for_reuse();
    constexpr size_t kMiB = size_t{1} << 20;
    prepare_heap_for(64 * kMiB);
    // Large enough that a default allocator would map it on its own, outside the heap.
    auto body = std::make_unique<char[]>(40 * kMiB);
    auto records = std::make_unique<char[]>(20 * kMiB);
    // Each block is probed at its middle.
    for (const char* inside : {body.get() + 20 * kMiB, records.get() + 10 * kMiB}) {
        SCOPED_TRACE(mapping_flags(inside));
        EXPECT_TRUE(has_flag(mapping_flags(inside), "hg"));
    }
}

}  // namespace
}  // namespace nuvracli
