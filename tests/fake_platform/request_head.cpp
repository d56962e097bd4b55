/*
 * Splits a request head into its request line and its header fields, keeping each name as spelled
 * and each value with surrounding blanks and tabs trimmed, or yields nothing when a line lacks its
 * parts.
 */
#include "fake_platform/request_head.h"

namespace nuvracli::fake {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<RequestHead> parse_request_head(std::string_view text) {
    std::size_t line_end = text.find("\r\n");
    std::string_view line = text.substr(0, line_end);
    const std::size_t first_space = line.find(' ');
    const std::size_t last_space = line.rfind(' ');
    // The method ends at the first space and the version starts after the last, so a target
    // holding spaces stays whole; a line with fewer than two spaces is refused.
    if (first_space == std::string_view::npos || first_space == last_space) return std::nullopt;
    RequestHead head{std::string(line.substr(0, first_space)),
                     std::string(line.substr(first_space + 1, last_space - first_space - 1)),
                     std::string(line.substr(last_space + 1)),
                     {}};
    // Each further CRLF-separated line must hold a colon. Example: "GET / HTTP/1.1\r\nHost: a"
    // gives GET, "/", "HTTP/1.1" and one field Host with value "a".
    while (line_end != std::string_view::npos) {
        const std::size_t start = line_end + 2;
        line_end = text.find("\r\n", start);
        line = text.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        head.headers.add(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
    }
    return head;
}

}  // namespace nuvracli::fake
