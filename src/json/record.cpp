#include "json/record.h"

#include <limits>
#include <variant>

#include "json/decimal.h"

namespace nuvracli::json {

namespace {

// What an identifier value turned out to be: a number, none, or the text of its failure.
struct IdReading {
    std::optional<int64_t> value;
    std::string_view failure;
};

IdReading interpret_id(const Value& v, bool optional) {
    const auto& s = v.storage();
    if (auto n = std::get_if<int64_t>(&s)) return {*n, {}};
    if (auto n = std::get_if<uint64_t>(&s)) {
        if (*n <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return {static_cast<int64_t>(*n), {}};
        return {std::nullopt, optional ? "" : "invalid number"};
    }
    if (std::holds_alternative<double>(s)) return {std::nullopt, optional ? "" : "invalid number"};
    if (auto text = std::get_if<std::string>(&s)) {
        if (optional && text->empty()) return {};
        auto parsed = parse_decimal_i64(*text);
        if (parsed) return {*parsed, {}};
        return {std::nullopt, parsed.error()};
    }
    if (optional && v.is_null()) return {};
    return {std::nullopt, optional ? "expected number, string, or null" : "expected number or string"};
}

Parse<std::optional<int64_t>> read_id(Reader& r, bool optional) {
    auto v = r.read_value();
    if (!v) return std::unexpected(std::move(v.error()));
    IdReading reading = interpret_id(*v, optional);
    if (!reading.failure.empty()) return std::unexpected(Reader::unpositioned(std::string(reading.failure)));
    return reading.value;
}

}  // namespace

Parse<int64_t> deserialize_number_or_string(Reader& r) {
    auto id = read_id(r, false);
    if (!id) return std::unexpected(std::move(id.error()));
    return **id;
}

Parse<std::optional<int64_t>> deserialize_opt_number_or_string(Reader& r) { return read_id(r, true); }

}  // namespace nuvracli::json
