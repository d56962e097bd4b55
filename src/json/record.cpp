/*
 * Reads an identifier written either as a JSON number or as a decimal string and yields an int64;
 * the optional variant also maps null to absent, and some invalid values too. read_id_value reads
 * the value whole before judging it, so syntax errors keep their positions, while read_id turns a
 * failure of meaning into an unpositioned error for the enclosing record to place.
 */
#include "json/record.h"

#include <limits>

#include "json/decimal.h"

namespace nuvracli::json {

namespace {

// What an identifier value turned out to be: a number, none, or the text of its failure.
struct IdReading {
    std::optional<int64_t> value;
    std::string_view failure;
};

// Signed values pass as they are, unsigned ones only up to the int64 maximum; larger ones and any
// float are refused. When optional, the failure text is empty, so 1.5 or 2^63 reads as absent
// instead of failing.
IdReading interpret_number(const Number& n, bool optional) {
    switch (n.type) {
        case Number::Type::Signed: return {n.i, {}};
        case Number::Type::Unsigned:
            if (n.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return {static_cast<int64_t>(n.u), {}};
            break;
        case Number::Type::Float: break;
    }
    return {std::nullopt, optional ? "" : "invalid number"};
}

IdReading interpret_text(std::string_view text, bool optional) {
    // An empty string counts as absent only when optional; otherwise the text of
    // parse_decimal_i64's error becomes the failure.
    if (optional && text.empty()) return {};
    auto parsed = parse_decimal_i64(text);
    if (parsed) return {*parsed, {}};
    return {std::nullopt, parsed.error()};
}

// Any other value is read whole (so that its own syntax errors win) and then refused.
Parse<IdReading> read_id_value(Reader& r, bool optional) {
    auto kind = r.peek_kind();
    if (!kind) return std::unexpected(std::move(kind.error()));
    if (*kind == Kind::Number) {
        auto n = r.read_number();
        if (!n) return std::unexpected(std::move(n.error()));
        return interpret_number(*n, optional);
    }
    if (*kind == Kind::String) {
        auto text = r.read_string_view();
        if (!text) return std::unexpected(std::move(text.error()));
        return interpret_text(*text, optional);
    }
    // read_raw consumes and checks the whole value (null, bool, array or object) before it is
    // refused, so its own syntax errors take precedence.
    auto other = r.read_raw();
    if (!other) return std::unexpected(std::move(other.error()));
    if (optional && *kind == Kind::Null) return IdReading{};
    return IdReading{std::nullopt, optional ? "expected number, string, or null" : "expected number or string"};
}

Parse<std::optional<int64_t>> read_id(Reader& r, bool optional) {
    auto reading = read_id_value(r, optional);
    if (!reading) return std::unexpected(std::move(reading.error()));
    // An empty failure text means success; the value may still be nullopt when it is optional.
    if (!reading->failure.empty()) return std::unexpected(Reader::unpositioned(std::string(reading->failure)));
    return reading->value;
}

}  // namespace

Parse<int64_t> deserialize_number_or_string(Reader& r) {
    auto id = read_id(r, false);
    if (!id) return std::unexpected(std::move(id.error()));
    return **id;
}

Parse<std::optional<int64_t>> deserialize_opt_number_or_string(Reader& r) { return read_id(r, true); }

}  // namespace nuvracli::json
