// For tests: the kernel's account (in /proc/self/smaps) of the mapping that holds an address.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace nuvracli::testing {

// Filled from the one smaps entry whose address range holds the address; when no entry holds it,
// the sizes stay 0 and flags stays empty.
struct Mapping {
    size_t size_kib = 0;
    size_t resident_kib = 0;
    std::string flags;  // the "VmFlags:" line

    // "hg": advised for huge pages.
    bool has_flag(const std::string& flag) const {
        std::istringstream words(flags);
        for (std::string word; words >> word;) {
            if (word == flag) return true;
        }
        return false;
    }
};

inline Mapping mapping_of(const void* address) {
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping mapping;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t begin = 0, end = 0;
        // A header line has its first space (after the address range) before any colon, while
        // field lines such as "Size:" have the colon first; this keeps a field name that starts
        // like hex from being read as a range.
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = begin <= target && target < end;
        } else if (inside) {
            // Each sscanf leaves its field untouched when the line's prefix does not match, so
            // every line can try both patterns.
            std::sscanf(line.c_str(), "Size: %zu kB", &mapping.size_kib);
            std::sscanf(line.c_str(), "Rss: %zu kB", &mapping.resident_kib);
            if (line.starts_with("VmFlags:")) mapping.flags = line;
        }
    }
    return mapping;
}

}  // namespace nuvracli::testing
