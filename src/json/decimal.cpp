#include "json/decimal.h"

#include <limits>

namespace nuvracli::json {

std::expected<int64_t, std::string_view> parse_decimal_i64(std::string_view text) {
    if (text.empty()) return std::unexpected("cannot parse integer from empty string");
    bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return std::unexpected("invalid digit found in string");

    // Accumulate towards the sign's side so that the smallest value is reachable.
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::unexpected("invalid digit found in string");
        int digit = c - '0';
        if (negative) {
            if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
                return std::unexpected("number too small to fit in target type");
            }
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
                return std::unexpected("number too large to fit in target type");
            }
            value = value * 10 + digit;
        }
    }
    return value;
}

}  // namespace nuvracli::json
