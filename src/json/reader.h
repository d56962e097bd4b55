// A strict JSON pull reader over a text it never copies, with serde-style messages and positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/raw_value.h"
#include "json/value.h"

namespace nuvracli::json {

// A read failure: its text is "{message} at line {line} column {column}", or the message alone
// while it has no position yet (line 0, see Reader::unpositioned).
struct Error {
    std::string message;
    size_t line = 0;
    size_t column = 0;

    std::string text() const;
};

template <class T>
using Parse = std::expected<T, Error>;

// A number as read: integers that fit in 64 bits keep integer form (negative ones signed); "-0"
// and every number with a fraction or an exponent are doubles, correctly rounded.
struct Number {
    enum class Type { Unsigned, Signed, Float } type = Type::Unsigned;
    uint64_t u = 0;
    int64_t i = 0;
    double f = 0;
};

enum class Kind { Null, Bool, Number, String, Array, Object };

// Positions: lines are 1-based and only "\n" starts one; the column counts bytes on the current line.
// `error_here` reports the column of the last byte consumed (0 right after a newline or at the start);
// `error_at_next` the column of the next byte (the end of the input when there is none).
//
// Every typed read skips white space first. A value of another kind than the one asked for is an
// "invalid type: {found}, expected {expected}" error, where found is "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence" or "map": a scalar is read whole
// first (so its own syntax errors win and the position is after it); '[' and '{' are not consumed.
// Arrays and objects nested deeper than 127 levels fail with "recursion limit exceeded".
class Reader {
public:
    explicit Reader(std::string_view input);

    // The kind of the next value. At the end of input: "EOF while parsing a value";
    // a byte that starts no value: "expected value".
    Parse<Kind> peek_kind();

    // Consumes a null when one is next and says so; anything else is left unread.
    Parse<bool> consume_null();

    Parse<std::string> read_string();
    // The same without a copy: the view lives until the next read.
    Parse<std::string_view> read_string_view();
    Parse<bool> read_bool();
    // Integers out of range: "invalid value: integer `{}`, expected i32" (or i64).
    Parse<int32_t> read_i32();
    Parse<int64_t> read_i64();
    // Any number, integer or not.
    Parse<double> read_f64();
    Parse<float> read_f32();
    // A number as read (see Number); "invalid type" with "a number" for anything else.
    Parse<Number> read_number();

    // Any value, kept as read; or skipped (still checked for syntax, but as serde_json skips: the
    // text of strings is not checked for UTF-8 or lone surrogates, numbers not for range, and there
    // is no depth limit, the nesting being tracked on a heap stack).
    Parse<Value> read_value();
    Parse<void> skip_value();
    // Any value checked exactly as read_value checks it, with its errors and positions, but kept
    // as its text: a view into the input.
    Parse<RawValue> read_raw();
    // The same for an array; anything else is "invalid type" with "a sequence".
    Parse<RawList> read_raw_list();
    // The text of the next value, skipped as skip_value does: for input that is checked already.
    Parse<std::string_view> skip_raw();

    // Reads the next value only to describe it in an "invalid type" error (see above).
    Error invalid_type(std::string_view expected);

    // Objects: begin_object consumes '{'. next_key gives the next key (the separator before it
    // consumed, the ':' after it not yet), or nullopt at '}' (not consumed). `first` is the caller's
    // per-object state, true before the first key. The view lives until the next read.
    // colon consumes the ':' before a member's value; end_object consumes the '}'.
    Parse<void> begin_object();
    Parse<std::optional<std::string_view>> next_key(bool& first);
    Parse<void> colon();
    Parse<void> end_object();

    // Arrays: begin_array consumes '['. next_element is true when an element follows (the separator
    // before it consumed), false at ']' (not consumed). end_array consumes the ']'; when more elements
    // follow instead it fails with "trailing characters" ("trailing comma" for ",]").
    Parse<void> begin_array();
    Parse<bool> next_element(bool& first);
    Parse<void> end_array();

    // After the top-level value: only white space may follow, else "trailing characters".
    Parse<void> finish();

    Error error_here(std::string message) const;
    Error error_at_next(std::string message) const;

    // A failure of a value's meaning rather than its syntax (an identifier, a code, a duplicate key).
    // It carries no position yet: the enclosing record gives it the one where its own reading
    // stopped (see `fix_position`), which is where serde-style readers report such failures.
    static Error unpositioned(std::string message);
    // Gives an unpositioned error the position of the last byte consumed; others pass unchanged.
    Error fix_position(Error error) const;

private:
    // The next byte after white space (not consumed), or -1 at the end.
    int skip_whitespace();
    // null, true or false, chosen by its first byte (the next one).
    Parse<void> read_literal(int first);
    // "EOF while parsing a value" at the end, else the invalid-type error of the next value.
    Error unexpected_value(int next, std::string_view expected);

    // Each starts at the value's first byte ('-', a digit, or the byte after the opening quote).
    Parse<Number> parse_number();
    Parse<std::string_view> parse_str();
    Parse<void> parse_escape();
    Parse<void> parse_unicode_escape();
    Parse<uint16_t> decode_hex_escape();
    template <class Int>
    Parse<Int> read_integer(std::string_view expected);
    // One value; `Keep` says what is kept of it (a tree, or nothing but the checks).
    template <class Keep>
    Parse<typename Keep::Kept> parse_value();

    // Skipping checks syntax as reading does, with the skipping path's own (laxer) rules for strings
    // and numbers and an explicit stack instead of the depth limit.
    Parse<void> ignore_number();
    Parse<void> ignore_str();
    Parse<void> ignore_escape();

    std::string_view input_;
    size_t pos_ = 0;
    int remaining_depth_ = 128;
    std::string scratch_;
    std::string skip_stack_;
};

// Reads a whole text with `read`; only white space may follow the value.
template <class Read>
auto parse_whole(std::string_view text, Read read) -> decltype(read(std::declval<Reader&>())) {
    Reader r(text);
    auto value = read(r);
    if (!value) return std::unexpected(r.fix_position(std::move(value.error())));
    if (auto end = r.finish(); !end) return std::unexpected(std::move(end.error()));
    return value;
}

// Reads a whole text as one value with only white space around it: as a tree, or kept as its
// text (a view into it).
Parse<Value> parse(std::string_view text);
Parse<RawValue> parse_raw(std::string_view text);
Parse<RawList> parse_raw_list(std::string_view text);

}  // namespace nuvracli::json
