// An ordered list of HTTP header fields whose names compare without regard to case.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvracli::fake {

struct Header {
    std::string name;
    std::string value;
};

bool equals_ignoring_case(std::string_view a, std::string_view b);

class HeaderList {
public:
    HeaderList() = default;
    HeaderList(std::initializer_list<Header> headers) : entries_(headers) {}

    void add(std::string name, std::string value);

    bool has(std::string_view name) const { return count(name) > 0; }
    std::size_t count(std::string_view name) const;
    // The first value under `name`, if any.
    std::optional<std::string> get(std::string_view name) const;

    const std::vector<Header>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Header> entries_;
};

}  // namespace nuvracli::fake
