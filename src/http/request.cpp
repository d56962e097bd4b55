/*
 * Names the four methods and checks header names and values byte by byte. The first bad header
 * stops the check with a builder error whose single cause says whether its name or its value
 * failed.
 */
#include "http/request.h"

#include <algorithm>

#include "http/errors.h"

namespace nuvracli::http {

namespace {

bool is_token_char(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Bytes 0x80 and above pass, so UTF-8 text is allowed in a value, while CR, LF, NUL and DEL are
// refused.
bool is_valid_value_byte(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

}  // namespace

std::string_view method_name(Method method) {
    switch (method) {
        case Method::Get: return "GET";
        case Method::Post: return "POST";
        case Method::Put: return "PUT";
        case Method::Delete: return "DELETE";
    }
    return "GET";
}

Status check_headers(const std::vector<Header>& headers) {
    for (const auto& header : headers) {
        if (header.name.empty() || !std::ranges::all_of(header.name, is_token_char, [](char c) {
                return static_cast<unsigned char>(c);
            })) {
            return std::unexpected(builder_error("failed to parse header name"));
        }
        if (!std::ranges::all_of(header.value, is_valid_value_byte, [](char c) { return static_cast<unsigned char>(c); })) {
            return std::unexpected(builder_error("failed to parse header value"));
        }
    }
    return {};
}

}  // namespace nuvracli::http
