/*
 * Reads a response's status code and its announced body length from header data that has already
 * been split, and refuses anything malformed rather than guessing. status_code checks the line's
 * shape by hand and then converts its three digits. announced_body_length first gives way to any
 * Transfer-Encoding. It then parses each Content-Length, splitting comma lists and passing each
 * member to decimal_length, which trims it and bounds it by kLongestBody.
 */
#include "http/framing.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "http/ascii.h"

namespace nuvracli::http {

namespace {

// The largest int64_t value, so any length accepted here also fits a signed 64-bit integer.
constexpr uint64_t kLongestBody = std::numeric_limits<int64_t>::max();

// One member of a Content-Length list: digits only (no sign), within range.
std::optional<uint64_t> decimal_length(std::string_view text) {
    text = trim_ascii_whitespace(text);
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    // Unsigned from_chars rejects a sign, so "-5" fails and so does "+5". The check stop != end
    // rejects trailing bytes such as "12a", and an empty member, as after "5,", fails too.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || value > kLongestBody) {
        return std::nullopt;
    }
    return value;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Result<int> status_code(std::string_view status_line) {
    const size_t blank = status_line.find(' ');
    const std::string_view rest = blank == std::string_view::npos ? std::string_view{} : status_line.substr(blank + 1);
    const bool readable = status_line.starts_with("HTTP/") && rest.size() >= 3 &&
                          std::all_of(rest.begin(), rest.begin() + 3, is_digit) && (rest.size() == 3 || rest[3] == ' ');
    if (!readable) return fail(fmt::format("invalid status line: \"{}\"", status_line));
    return (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
}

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
            // For "5, 5" the members are "5" and " 5", both 5 once trimmed, so the length is 5;
            // "5, 6" fails as conflicting, as do two headers "5" and "6".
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
