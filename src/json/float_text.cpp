#include "json/float_text.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace nuvracli::json {

namespace {

// The shortest digits of a value and the number of them before the decimal point (0.0012 has the
// digits "12" and -2 integer digits; 1234.5 has "12345" and 4).
struct Digits {
    bool negative = false;
    std::string digits;
    int integer_digits = 0;
};

template <class Float>
Digits shortest_digits(Float value) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string_view text(buffer, end - buffer);  // "-1.2345e+16"
    Digits d;
    if (text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    d.integer_digits = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return d;
}

std::string zeros(int count) { return std::string(static_cast<size_t>(count), '0'); }

// Positional text of the digits: "0.000ddd", "ddd000" or "dd.ddd".
std::string positional(const Digits& d) {
    const int length = static_cast<int>(d.digits.size());
    const int k = d.integer_digits;
    if (k <= 0) return "0." + zeros(-k) + d.digits;
    if (length <= k) return d.digits + zeros(k - length);
    return d.digits.substr(0, k) + "." + d.digits.substr(k);
}

// The integer digit counts k that the writer shows in fixed notation: lowest < k <= highest.
// A 32-bit value has fewer significant digits, so its fixed range is narrower at the top.
struct FixedRange {
    int lowest;
    int highest;
};
constexpr FixedRange kF64Fixed{-5, 16};
constexpr FixedRange kF32Fixed{-6, 13};

std::string writer_text(const Digits& d, FixedRange fixed) {
    const int length = static_cast<int>(d.digits.size());
    const int k = d.integer_digits;
    std::string body;
    if (fixed.lowest < k && k <= fixed.highest) {
        body = positional(d);
        if (length <= k) body += ".0";
    } else {
        body = d.digits.substr(0, 1);
        if (length > 1) body += "." + d.digits.substr(1);
        body += "e" + std::to_string(k - 1);
    }
    return d.negative ? "-" + body : body;
}

}  // namespace

std::string format_f64(double d) { return writer_text(shortest_digits(d), kF64Fixed); }

std::string format_f32(float f) { return writer_text(shortest_digits(f), kF32Fixed); }

std::string format_f64_positional(double d) {
    Digits digits = shortest_digits(d);
    std::string body = positional(digits);
    return digits.negative ? "-" + body : body;
}

}  // namespace nuvracli::json
