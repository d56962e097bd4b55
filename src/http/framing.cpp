#include "http/framing.h"

#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "http/ascii.h"

namespace nuvracli::http {

namespace {

constexpr uint64_t kLongestBody = std::numeric_limits<int64_t>::max();

// One member of a Content-Length list: digits only (no sign), within range.
std::optional<uint64_t> decimal_length(std::string_view text) {
    text = trim_ascii_whitespace(text);
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || value > kLongestBody) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

Result<std::optional<uint64_t>> announced_body_length(const std::vector<Header>& headers) {
    std::optional<uint64_t> length;
    for (const Header& header : headers) {
        if (equals_ignoring_ascii_case(header.name, "Transfer-Encoding")) return std::nullopt;
    }
    for (const Header& header : headers) {
        if (!equals_ignoring_ascii_case(header.name, "Content-Length")) continue;
        std::string_view rest = header.value;
        while (true) {
            const size_t comma = rest.find(',');
            auto value = decimal_length(rest.substr(0, comma));
            if (!value) return fail(fmt::format("invalid Content-Length header: \"{}\"", header.value));
            if (length && *length != *value) {
                return fail(fmt::format("conflicting Content-Length headers: {} and {}", *length, *value));
            }
            length = value;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return length;
}

}  // namespace nuvracli::http
