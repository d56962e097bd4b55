/*
 * Compares header names without regard to case and searches the list in insertion order, so a
 * repeated field counts once per occurrence and get returns its first value.
 */
#include "fake_platform/header_list.h"

#include <algorithm>
#include <cctype>

namespace nuvracli::fake {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // Names of different lengths never match. Each byte passes through unsigned char so tolower
    // gets valid input for bytes above 127.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

void HeaderList::add(std::string name, std::string value) {
    entries_.push_back({std::move(name), std::move(value)});
}

std::size_t HeaderList::count(std::string_view name) const {
    return static_cast<std::size_t>(std::ranges::count_if(
        entries_, [name](const Header& header) { return equals_ignoring_case(header.name, name); }));
}

std::optional<std::string> HeaderList::get(std::string_view name) const {
    auto found = std::ranges::find_if(
        entries_, [name](const Header& header) { return equals_ignoring_case(header.name, name); });
    if (found == entries_.end()) return std::nullopt;
    return found->value;
}

}  // namespace nuvracli::fake
