/*
 * Reads JSON text from one string_view by moving a single cursor, pos_. Callers that know the
 * expected shape call token methods in order: scalar reads such as read_i32 or read_string;
 * begin_array, next_element until it yields false, then end_array; begin_object, then next_key,
 * colon and a value per member, then end_object; and finish after the top-level value. read_value,
 * read_raw and skip_raw take a whole value, building a Value tree, only checking it, or only
 * passing over it. String views may point into scratch_, which the next string read clears, and
 * remaining_depth_ bounds container nesting.
 */
#include "json/reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "json/float_text.h"

namespace nuvracli::json {

namespace {

// The message texts carry no position; Error::text adds " at line L column C" whenever the error
// has a line.
constexpr const char* kEofList = "EOF while parsing a list";
constexpr const char* kEofObject = "EOF while parsing an object";
constexpr const char* kEofString = "EOF while parsing a string";
constexpr const char* kEofValue = "EOF while parsing a value";
constexpr const char* kExpectedColon = "expected `:`";
constexpr const char* kExpectedListCommaOrEnd = "expected `,` or `]`";
constexpr const char* kExpectedObjectCommaOrEnd = "expected `,` or `}`";
constexpr const char* kExpectedIdent = "expected ident";
constexpr const char* kExpectedValue = "expected value";
constexpr const char* kInvalidEscape = "invalid escape";
constexpr const char* kInvalidNumber = "invalid number";
constexpr const char* kNumberOutOfRange = "number out of range";
constexpr const char* kInvalidCodePoint = "invalid unicode code point";
constexpr const char* kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr const char* kKeyMustBeString = "key must be a string";
constexpr const char* kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr const char* kUnexpectedEndOfHex = "unexpected end of hex escape";
constexpr const char* kTrailingComma = "trailing comma";
constexpr const char* kTrailingCharacters = "trailing characters";
constexpr const char* kRecursionLimit = "recursion limit exceeded";

// Lets every Parse<T> function return an error with one call, whatever T is.
std::unexpected<Error> failed(Error error) { return std::unexpected(std::move(error)); }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// One high bit per byte of a 64-bit word: a loaded word ANDed with it is zero only when all eight
// bytes are below 0x80.
constexpr uint64_t kHighBits = 0x8080808080808080;

// Reads eight bytes at any alignment through memcpy; the caller must make sure eight bytes remain.
uint64_t load8(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The index of the first quote, backslash or control character at or after `pos` (or the end).
// `non_ascii` is set when a byte at or above 0x80 comes before it, which calls for a UTF-8 check.
constexpr auto kEndsPlainRun = [] {
    // True for the bytes that stop a plain run: 0x00 to 0x1F, the quote and the backslash. Every
    // other byte, including those above ASCII, stays in the run.
    std::array<bool, 256> ends{};
    for (int c = 0; c < 0x20; ++c) ends[c] = true;
    ends['"'] = ends['\\'] = true;
    return ends;
}();

inline size_t plain_run_end(std::string_view s, size_t pos, bool& non_ascii) {
    // Every byte of the run is ORed in, so one comparison after the loop tells whether any byte
    // had its high bit set.
    unsigned char seen = 0;
    for (; pos < s.size(); ++pos) {
        auto c = static_cast<unsigned char>(s[pos]);
        if (kEndsPlainRun[c]) break;
        seen |= c;
    }
    // ORed into the caller's flag, so a string split by escapes into several runs still remembers
    // a non-ASCII byte from an earlier run.
    non_ascii |= seen >= 0x80;
    return pos;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        // Fast path over eight ASCII bytes at once; only stretches that hold a byte at or above
        // 0x80 fall through to byte-by-byte decoding.
        if (i + 8 <= n && (load8(s.data() + i) & kHighBits) == 0) {
            i += 8;
            continue;
        }
        unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        uint32_t code;
        uint32_t smallest;
        // The lead byte gives the sequence length, its payload bits and the smallest code point
        // that length may carry; a continuation byte (10xxxxxx) or a byte from 0xF8 up as lead
        // reaches the last branch and is rejected.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the string is rejected rather than read past the end.
        if (n - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms fail the smallest-value test: 0xC0 0x80 decodes to 0, below 0x80. Code
        // points above U+10FFFF and the surrogate range fail too.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Encodes one code point as one to four UTF-8 bytes; callers pass at most 0xFFFF from one escape
// or at most 0x10FFFF from a surrogate pair.
void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// -1 marks a non-hex character; decode_hex_escape tracks validity separately because it still
// folds the -1 into its running value.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether a number that a double cannot hold is too large rather than too small: the power of ten
// of its first non-zero digit, with its exponent part added, is positive.
bool exceeds_double(std::string_view text) {
    // Only consulted after from_chars reports out of range, so the text is already a syntactically
    // valid JSON number with at least one non-zero digit deciding its size.
    size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, e);
    int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        bool negative = digits.front() == '-';
        if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
        // The exponent is clamped at 2^40 while reading, so an arbitrarily long run of exponent
        // digits cannot overflow, and a value that large already decides the sign of the sum.
        for (char c : digits) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
        if (negative) exponent = -exponent;
    }
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    size_t first = mantissa.find_first_of("123456789");
    // Power of ten of the first non-zero digit: "12.5e-3" has the point at 2 and the first digit
    // at 0, giving 1, plus -3 is -2, too small; "0.001e-400" gives -3 - 400; "1e400" gives 0 +
    // 400, too large.
    int64_t power = first < point ? static_cast<int64_t>(point - first - 1) : -static_cast<int64_t>(first - point);
    return power + exponent > 0;
}

// A string as the messages show it: in double quotes, with the escapes of a debug rendering.
std::string quoted_for_message(std::string_view s) {
    // Used to show a found string inside an "invalid type" message.
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
    return out;
}

// The found-value wording of type and range errors; integers keep their exact digits.
std::string describe(const Number& n) {
    switch (n.type) {
        case Number::Type::Unsigned: return fmt::format("integer `{}`", n.u);
        case Number::Type::Signed: return fmt::format("integer `{}`", n.i);
        case Number::Type::Float: break;
    }
    std::string text = format_f64_positional(n.f);
    // A whole float such as 2.0 comes out of format_f64_positional as "2", so ".0" marks it as
    // floating point; 1e21 becomes a 1, 21 zeros and ".0".
    if (text.find('.') == std::string::npos) text += ".0";
    return fmt::format("floating point `{}`", text);
}

// Gives read_f64 a double for every number kind; 64-bit integers above 2^53 round to the nearest
// double in the cast.
double as_double(const Number& n) {
    switch (n.type) {
        case Number::Type::Unsigned: return static_cast<double>(n.u);
        case Number::Type::Signed: return static_cast<double>(n.i);
        case Number::Type::Float: break;
    }
    return n.f;
}

// Keeps the kind parse_number chose: non-negative integers unsigned, negative integers signed, all
// else double.
Value as_value(const Number& n) {
    switch (n.type) {
        case Number::Type::Unsigned: return Value(n.u);
        case Number::Type::Signed: return Value(n.i);
        case Number::Type::Float: break;
    }
    return Value(n.f);
}

// What Reader::parse_value keeps of a value: the whole tree.
struct KeepTree {
    using Kept = Value;
    using Items = Array;
    using Members = Object;
    using Name = std::string;

    // `first` is the literal's first byte: 'n' gives null, 't' true and 'f' false.
    static Value literal(int first) { return first == 'n' ? Value() : Value(first == 't'); }
    static Value string(std::string_view s) { return Value(std::string(s)); }
    static Value number(const Number& n) { return as_value(n); }
    static Name name(std::string_view key) { return std::string(key); }
    static void push(Items& items, Value item) { items.push_back(std::move(item)); }
    static void insert(Members& members, Name name, Value member) {
        members.insert_or_assign(std::move(name), std::move(member));
    }
    static Value array(Items items) { return Value(std::move(items)); }
    static Value object(Members members) { return Value(std::move(members)); }
};

// Nothing: the value is only checked.
struct KeepNothing {
    // One empty type for every slot, so parse_value<KeepNothing> walks and checks the same grammar
    // as KeepTree while building nothing.
    struct Kept {};
    using Items = Kept;
    using Members = Kept;
    using Name = Kept;

    static Kept literal(int) { return {}; }
    static Kept string(std::string_view) { return {}; }
    static Kept number(const Number&) { return {}; }
    static Name name(std::string_view) { return {}; }
    static void push(Items&, Kept) {}
    static void insert(Members&, Name, Kept) {}
    static Kept array(Items) { return {}; }
    static Kept object(Members) { return {}; }
};

}  // namespace

// A line of 0 marks an error made without a position (see unpositioned and fix_position).
std::string Error::text() const {
    if (line == 0) return message;
    return fmt::format("{} at line {} column {}", message, line, column);
}

Reader::Reader(std::string_view input) : input_(input) {}

// ---- Positions and errors ----

namespace {

Error error_at(std::string_view input, size_t index, std::string message) {
    std::string_view before = input.substr(0, index);
    size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    size_t last_newline = before.rfind('\n');
    size_t column = last_newline == std::string_view::npos ? index : index - last_newline - 1;
    return Error{std::move(message), line, column};
}

}  // namespace

// Uses pos_ itself, so the column is that of the last consumed byte: when read_literal meets a
// wrong byte, pos_ has already moved past it and the error points at that byte.
Error Reader::error_here(std::string message) const { return error_at(input_, pos_, std::move(message)); }

// Points one byte further, at the byte pos_ stands on but has not consumed, so the error names the
// token found where something else was needed; min keeps the index within the input at its end.
Error Reader::error_at_next(std::string message) const {
    return error_at(input_, std::min(input_.size(), pos_ + 1), std::move(message));
}

Error Reader::unpositioned(std::string message) { return Error{std::move(message), 0, 0}; }

// Gives an unpositioned error the current position and leaves a positioned one as it is.
Error Reader::fix_position(Error error) const {
    if (error.line != 0) return error;
    return error_here(std::move(error.message));
}

// ---- Tokens ----

int Reader::skip_whitespace() {
    // Stops at the first non-whitespace byte without consuming it and returns it as 0 to 255, or
    // -1 at the end of input; callers switch on that value and advance pos_ themselves.
    while (pos_ < input_.size()) {
        char c = input_[pos_];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
        ++pos_;
    }
    return -1;
}

// The first byte is already known to be 'n', 't' or 'f' and sits at pos_; only the remaining bytes
// are compared. Bytes after the literal are left for whatever reads next, so "nullx" fails there,
// for instance in finish.
Parse<void> Reader::read_literal(int first) {
    ++pos_;
    std::string_view rest = first == 'n' ? "ull" : first == 't' ? "rue" : "alse";
    for (char expected : rest) {
        if (pos_ == input_.size()) return failed(error_here(kEofValue));
        if (input_[pos_++] != expected) return failed(error_here(kExpectedIdent));
    }
    return {};
}

// End of input gives an EOF error placed just past the end; anything else is read and named by
// invalid_type.
Error Reader::unexpected_value(int next, std::string_view expected) {
    if (next == -1) return error_at_next(kEofValue);
    return invalid_type(expected);
}

// Decides the kind from the first byte without consuming anything, so the caller can still read
// the value with the matching method.
Parse<Kind> Reader::peek_kind() {
    int c = skip_whitespace();
    switch (c) {
        case -1: return failed(error_at_next(kEofValue));
        case 'n': return Kind::Null;
        case 't':
        case 'f': return Kind::Bool;
        case '"': return Kind::String;
        case '[': return Kind::Array;
        case '{': return Kind::Object;
        default:
            if (c == '-' || is_digit(c)) return Kind::Number;
            return failed(error_at_next(kExpectedValue));
    }
}

// Scalars are parsed to name them, moving pos_ past them, so the error points at the found value's
// last byte: reading i32 from "true" gives "invalid type: boolean `true`, expected i32" at column
// 4. An error inside the found value is returned instead.
Error Reader::invalid_type(std::string_view expected) {
    int c = skip_whitespace();
    std::string found;
    switch (c) {
        case 'n':
        case 't':
        case 'f': {
            if (auto literal = read_literal(c); !literal) return literal.error();
            found = c == 'n' ? "null" : c == 't' ? "boolean `true`" : "boolean `false`";
            break;
        }
        case '"': {
            ++pos_;
            auto s = parse_str();
            if (!s) return s.error();
            found = "string " + quoted_for_message(*s);
            break;
        }
        // Arrays and objects are not consumed; only their opening byte decided the wording.
        case '[': found = "sequence"; break;
        case '{': found = "map"; break;
        default: {
            if (c != '-' && !is_digit(c)) return error_at_next(kExpectedValue);
            auto n = parse_number();
            if (!n) return n.error();
            found = describe(*n);
        }
    }
    return error_here(fmt::format("invalid type: {}, expected {}", found, expected));
}

// ---- Numbers ----

Parse<Number> Reader::parse_number() {
    // Precondition: pos_ stands on '-' or a digit, which every caller checks first. start includes
    // the sign, so from_chars later sees the whole text.
    const size_t start = pos_;
    const size_t end = input_.size();
    const bool negative = input_[pos_] == '-';
    if (negative) ++pos_;
    if (pos_ == end) return failed(error_here(kEofValue));

    uint64_t significand = 0;
    bool nonzero = false;  // any non-zero digit before the exponent
    bool is_float = false;
    char first = input_[pos_++];
    // Leading zeros are refused: "01" fails at the '1'. A lone '0' may only be followed by a
    // fraction, an exponent or the end of the number.
    if (first == '0') {
        if (pos_ < end && is_digit(input_[pos_])) return failed(error_at_next(kInvalidNumber));
    } else if (first >= '1' && first <= '9') {
        nonzero = true;
        significand = static_cast<uint64_t>(first - '0');
        for (; pos_ < end && is_digit(input_[pos_]); ++pos_) {
            auto digit = static_cast<uint64_t>(input_[pos_] - '0');
            // Checks before multiplying that significand*10+digit stays within 2^64-1:
            // "18446744073709551615" stays Unsigned, while "18446744073709551616" switches to
            // float, its remaining digits skipped and the whole text left to from_chars.
            if (significand > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
                is_float = true;  // more digits than 64 bits hold
                while (pos_ < end && is_digit(input_[pos_])) ++pos_;
                break;
            }
            significand = significand * 10 + digit;
        }
    } else {
        return failed(error_here(kInvalidNumber));
    }

    // A point makes the number floating point and needs at least one digit after it: "1." at the
    // end is an EOF error, "1.x" an invalid number.
    if (pos_ < end && input_[pos_] == '.') {
        is_float = true;
        ++pos_;
        if (pos_ == end) return failed(error_at_next(kEofValue));
        if (!is_digit(input_[pos_])) return failed(error_at_next(kInvalidNumber));
        // Fraction digits count towards nonzero, so "0.5e9999999999" is out of range while
        // "0.0e9999999999" reads as zero.
        for (; pos_ < end && is_digit(input_[pos_]); ++pos_) nonzero |= input_[pos_] != '0';
    }

    if (pos_ < end && (input_[pos_] == 'e' || input_[pos_] == 'E')) {
        is_float = true;
        ++pos_;
        bool positive_exponent = true;
        if (pos_ < end && (input_[pos_] == '+' || input_[pos_] == '-')) positive_exponent = input_[pos_++] == '+';
        if (pos_ == end) return failed(error_here(kEofValue));
        if (!is_digit(input_[pos_++])) return failed(error_here(kInvalidNumber));
        // The first exponent digit was consumed by the check above and seeds the running value; a
        // sign without a digit fails there, "1e+" at the end with an EOF error and "1e+x" as an
        // invalid number.
        int32_t exponent = input_[pos_ - 1] - '0';
        for (; pos_ < end && is_digit(input_[pos_]);) {
            int digit = input_[pos_++] - '0';
            if (exponent > (std::numeric_limits<int32_t>::max() - digit) / 10) {
                // An exponent beyond 32 bits: infinity is an error, anything tiny is zero.
                if (nonzero && positive_exponent) return failed(error_here(kNumberOutOfRange));
                while (pos_ < end && is_digit(input_[pos_])) ++pos_;
                return Number{Number::Type::Float, 0, 0, negative ? -0.0 : 0.0};
            }
            exponent = exponent * 10 + digit;
        }
    }

    // Integers without fraction or exponent are settled here, without from_chars.
    if (!is_float) {
        if (!negative) return Number{Number::Type::Unsigned, significand, 0, 0};
        // "-0" and integers below the signed range become floating point.
        if (significand != 0 && significand <= uint64_t{1} << 63) {
            // 0 - significand wraps in unsigned arithmetic and the cast yields the negative value:
            // 2^63 becomes INT64_MIN, so "-9223372036854775808" is Signed while
            // "-9223372036854775809" becomes Float.
            return Number{Number::Type::Signed, 0, static_cast<int64_t>(0 - significand), 0};
        }
        // For a significand of 0 this is -0.0, so "-0" keeps its sign.
        return Number{Number::Type::Float, 0, 0, -static_cast<double>(significand)};
    }

    std::string_view text = input_.substr(start, pos_ - start);
    double value = 0;
    auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports out of range for both overflow and underflow without saying which, so
    // exceeds_double decides: too large is an error, too small becomes a zero carrying the
    // number's sign.
    if (parsed.ec == std::errc::result_out_of_range) {
        if (exceeds_double(text)) return failed(error_here(kNumberOutOfRange));
        value = negative ? -0.0 : 0.0;
    }
    return Number{Number::Type::Float, 0, 0, value};
}

// Both integer kinds are range-checked against Int. A Signed number is always negative, since
// parse_number only makes one after a minus sign, so only the lower bound is checked. "3000000000"
// read as i32 gives "invalid value: integer `3000000000`, expected i32"; "1.0" gives "invalid
// type: floating point `1.0`, expected i32".
template <class Int>
Parse<Int> Reader::read_integer(std::string_view expected) {
    int c = skip_whitespace();
    if (c != '-' && !is_digit(c)) return failed(unexpected_value(c, expected));
    auto n = parse_number();
    if (!n) return failed(std::move(n.error()));
    switch (n->type) {
        case Number::Type::Unsigned:
            if (n->u <= static_cast<uint64_t>(std::numeric_limits<Int>::max())) return static_cast<Int>(n->u);
            break;
        case Number::Type::Signed:
            if (n->i >= std::numeric_limits<Int>::min()) return static_cast<Int>(n->i);
            break;
        case Number::Type::Float:
            return failed(error_here(fmt::format("invalid type: {}, expected {}", describe(*n), expected)));
    }
    return failed(error_here(fmt::format("invalid value: {}, expected {}", describe(*n), expected)));
}

Parse<int32_t> Reader::read_i32() { return read_integer<int32_t>("i32"); }

Parse<int64_t> Reader::read_i64() { return read_integer<int64_t>("i64"); }

Parse<double> Reader::read_f64() {
    int c = skip_whitespace();
    if (c != '-' && !is_digit(c)) return failed(unexpected_value(c, "f64"));
    auto n = parse_number();
    if (!n) return failed(std::move(n.error()));
    return as_double(*n);
}

Parse<float> Reader::read_f32() {
    int c = skip_whitespace();
    if (c != '-' && !is_digit(c)) return failed(unexpected_value(c, "f32"));
    auto n = parse_number();
    if (!n) return failed(std::move(n.error()));
    // Integers convert to 32 bits directly, so that they are rounded only once.
    switch (n->type) {
        case Number::Type::Unsigned: return static_cast<float>(n->u);
        case Number::Type::Signed: return static_cast<float>(n->i);
        case Number::Type::Float: break;
    }
    return static_cast<float>(n->f);
}

// Returns the Number with its kind intact, for callers that decide themselves how to use it.
Parse<Number> Reader::read_number() {
    int c = skip_whitespace();
    if (c != '-' && !is_digit(c)) return failed(unexpected_value(c, "a number"));
    return parse_number();
}

// ---- Strings ----

Parse<std::string_view> Reader::parse_str() {
    // scratch_ collects decoded text only once an escape appears; a string without escapes is a
    // view into input_ and copies nothing. A view into scratch_ stays usable only until the next
    // string read clears it.
    scratch_.clear();
    bool copied = false;
    bool non_ascii = false;
    size_t start = pos_;
    for (;;) {
        // Entered with pos_ just past the opening quote; each pass jumps over one plain run and
        // then handles the byte that ended it.
        pos_ = plain_run_end(input_, pos_, non_ascii);
        if (pos_ == input_.size()) return failed(error_here(kEofString));
        char c = input_[pos_];
        if (c == '"') {
            std::string_view text = input_.substr(start, pos_ - start);
            // Once an escape has been copied, the final run goes after it and the result is the
            // whole decoded string in scratch_.
            if (copied) {
                scratch_.append(text);
                text = scratch_;
            }
            ++pos_;
            // Escapes always give well-formed UTF-8; only raw bytes above ASCII need the check.
            if (non_ascii && !is_valid_utf8(text)) return failed(error_here(kInvalidCodePoint));
            return text;
        }
        // The run before the backslash is copied, the escape decoded into scratch_, and the next
        // run starts after the escape.
        if (c == '\\') {
            scratch_.append(input_.substr(start, pos_ - start));
            copied = true;
            ++pos_;
            if (auto escape = parse_escape(); !escape) return failed(std::move(escape.error()));
            start = pos_;
            continue;
        }
        // A raw control byte: pos_ moves past it so that error_here points at it.
        ++pos_;
        return failed(error_here(kControlCharacter));
    }
}

// Called with pos_ just past the backslash; appends the decoded character to scratch_.
Parse<void> Reader::parse_escape() {
    if (pos_ == input_.size()) return failed(error_here(kEofString));
    switch (input_[pos_++]) {
        case '"': scratch_.push_back('"'); break;
        case '\\': scratch_.push_back('\\'); break;
        case '/': scratch_.push_back('/'); break;
        case 'b': scratch_.push_back('\b'); break;
        case 'f': scratch_.push_back('\f'); break;
        case 'n': scratch_.push_back('\n'); break;
        case 'r': scratch_.push_back('\r'); break;
        case 't': scratch_.push_back('\t'); break;
        case 'u': return parse_unicode_escape();
        default: return failed(error_here(kInvalidEscape));
    }
    return {};
}

// A \u escape; characters beyond the first plane come as a pair of surrogate escapes.
Parse<void> Reader::parse_unicode_escape() {
    // One escape holds only 16 bits, so code points above U+FFFF need two escapes.
    auto first = decode_hex_escape();
    if (!first) return failed(std::move(first.error()));
    uint32_t code = *first;
    // A trailing surrogate cannot come first.
    if (code >= 0xDC00 && code <= 0xDFFF) return failed(error_here(kLoneSurrogate));
    if (code < 0xD800 || code > 0xDBFF) {
        append_utf8(scratch_, code);
        return {};
    }
    for (char expected : {'\\', 'u'}) {
        if (pos_ == input_.size()) return failed(error_here(kEofString));
        if (input_[pos_++] != expected) return failed(error_here(kUnexpectedEndOfHex));
    }
    auto second = decode_hex_escape();
    if (!second) return failed(std::move(second.error()));
    if (*second < 0xDC00 || *second > 0xDFFF) return failed(error_here(kLoneSurrogate));
    // Combines the pair: 0xD801 then 0xDC37 give 0x10000 + (1 << 10) + 0x37 = 0x10437.
    append_utf8(scratch_, 0x10000 + ((code - 0xD800) << 10) + (*second - 0xDC00u));
    return {};
}

Parse<uint16_t> Reader::decode_hex_escape() {
    // Fewer than four bytes left: pos_ moves to the end so the error is placed there.
    if (input_.size() - pos_ < 4) {
        pos_ = input_.size();
        return failed(error_here(kEofString));
    }
    int code = 0;
    bool valid = true;
    for (size_t k = 0; k < 4; ++k) {
        int digit = hex_value(input_[pos_ + k]);
        // All four bytes are consumed even when one is not hex, so the error position follows the
        // whole escape; the running value is then meaningless and never returned.
        valid &= digit >= 0;
        code = code * 16 + digit;
    }
    pos_ += 4;
    if (!valid) return failed(error_here(kInvalidEscape));
    return static_cast<uint16_t>(code);
}

// Consumes null if it is next and reports true; otherwise leaves pos_ on the next value and
// reports false, so the caller can read that value normally.
Parse<bool> Reader::consume_null() {
    if (skip_whitespace() != 'n') return false;
    if (auto literal = read_literal('n'); !literal) return failed(std::move(literal.error()));
    return true;
}

// The view may point into scratch_; the next string read, keys from next_key included, can
// overwrite it.
Parse<std::string_view> Reader::read_string_view() {
    int c = skip_whitespace();
    if (c != '"') return failed(unexpected_value(c, "a string"));
    ++pos_;
    return parse_str();
}

// Copies, so the result outlives later string reads.
Parse<std::string> Reader::read_string() {
    auto s = read_string_view();
    if (!s) return failed(std::move(s.error()));
    return std::string(*s);
}

Parse<bool> Reader::read_bool() {
    int c = skip_whitespace();
    if (c != 't' && c != 'f') return failed(unexpected_value(c, "a boolean"));
    if (auto literal = read_literal(c); !literal) return failed(std::move(literal.error()));
    return c == 't';
}

// ---- Containers ----

Parse<void> Reader::begin_array() {
    // Opening a container uses up one level of remaining_depth_ and end_array returns it; when the
    // count reaches zero the nesting is too deep and the error points at the bracket.
    int c = skip_whitespace();
    if (c != '[') return failed(unexpected_value(c, "a sequence"));
    if (--remaining_depth_ == 0) return failed(error_at_next(kRecursionLimit));
    ++pos_;
    return {};
}

// `first` starts true and belongs to the caller's loop: the first call takes an element without a
// comma, later calls need one. Returns false at ']' without consuming it, for end_array, and true
// with pos_ on the element's first byte.
Parse<bool> Reader::next_element(bool& first) {
    int c = skip_whitespace();
    if (c == -1) return failed(error_at_next(kEofList));
    if (c == ']') return false;
    if (first) {
        first = false;
        return true;
    }
    if (c != ',') return failed(error_at_next(kExpectedListCommaOrEnd));
    ++pos_;
    c = skip_whitespace();
    // "[1,]" is reported here as a trailing comma at the bracket.
    if (c == ']') return failed(error_at_next(kTrailingComma));
    if (c == -1) return failed(error_at_next(kEofValue));
    return true;
}

Parse<void> Reader::end_array() {
    int c = skip_whitespace();
    if (c == ']') {
        ++pos_;
        ++remaining_depth_;
        return {};
    }
    // Covers callers that stop before the list ends: a comma then ']' is a trailing comma, a comma
    // then anything else means elements were left over, as in "[1,2]" read as a single element.
    if (c == ',') {
        ++pos_;
        bool closes = skip_whitespace() == ']';
        return failed(error_at_next(closes ? kTrailingComma : kTrailingCharacters));
    }
    return failed(error_at_next(c == -1 ? kEofList : kTrailingCharacters));
}

Parse<void> Reader::begin_object() {
    int c = skip_whitespace();
    if (c != '{') return failed(unexpected_value(c, "a map"));
    if (--remaining_depth_ == 0) return failed(error_at_next(kRecursionLimit));
    ++pos_;
    return {};
}

// Same `first` protocol as next_element; at '}' it returns no key without consuming the brace, for
// end_object. The key view may lie in scratch_, so it must be used or copied before the member
// value is read.
Parse<std::optional<std::string_view>> Reader::next_key(bool& first) {
    int c = skip_whitespace();
    if (c == '}') return std::nullopt;
    if (c == -1) return failed(error_at_next(kEofObject));
    if (!first) {
        if (c != ',') return failed(error_at_next(kExpectedObjectCommaOrEnd));
        ++pos_;
        c = skip_whitespace();
    }
    first = false;
    if (c == '"') {
        ++pos_;
        auto key = parse_str();
        if (!key) return failed(std::move(key.error()));
        return *key;
    }
    // A '}' right after a comma, as in {"a":1,}, is a trailing comma.
    if (c == '}') return failed(error_at_next(kTrailingComma));
    return failed(error_at_next(c == -1 ? kEofValue : kKeyMustBeString));
}

Parse<void> Reader::colon() {
    int c = skip_whitespace();
    if (c != ':') return failed(error_at_next(c == -1 ? kEofObject : kExpectedColon));
    ++pos_;
    return {};
}

Parse<void> Reader::end_object() {
    int c = skip_whitespace();
    if (c == '}') {
        ++pos_;
        ++remaining_depth_;
        return {};
    }
    // Here a comma always counts as a trailing comma, whatever follows it.
    return failed(error_at_next(c == ',' ? kTrailingComma : c == -1 ? kEofObject : kTrailingCharacters));
}

// After the top-level value only whitespace may remain.
Parse<void> Reader::finish() {
    if (skip_whitespace() != -1) return failed(error_at_next(kTrailingCharacters));
    return {};
}

// ---- Whole values ----

Parse<Value> Reader::read_value() { return parse_value<KeepTree>(); }

// Whitespace is skipped first so the view starts at the value itself: "  [1, 2] " gives "[1, 2]".
// The value is checked in full, UTF-8 and number ranges included, so the RawValue holds one
// checked value.
Parse<RawValue> Reader::read_raw() {
    skip_whitespace();
    const size_t start = pos_;
    if (auto checked = parse_value<KeepNothing>(); !checked) return failed(std::move(checked.error()));
    return RawValue(input_.substr(start, pos_ - start));
}

// A non-array is read and named by invalid_type instead of being checked in full.
Parse<RawList> Reader::read_raw_list() {
    auto kind = peek_kind();
    if (!kind) return failed(std::move(kind.error()));
    if (*kind != Kind::Array) return failed(invalid_type("a sequence"));
    auto raw = read_raw();
    if (!raw) return failed(std::move(raw.error()));
    return RawList(raw->text());
}

// Like read_raw but through skip_value, which checks syntax without decoding: strings are neither
// unescaped nor UTF-8 checked, numbers are not range-checked, and remaining_depth_ does not apply.
Parse<std::string_view> Reader::skip_raw() {
    skip_whitespace();
    const size_t start = pos_;
    if (auto skipped = skip_value(); !skipped) return failed(std::move(skipped.error()));
    return input_.substr(start, pos_ - start);
}

// Keep decides what each value becomes, so one grammar serves read_value (KeepTree) and read_raw
// (KeepNothing). It recurses once per nesting level, which begin_array and begin_object bound
// through remaining_depth_.
template <class Keep>
Parse<typename Keep::Kept> Reader::parse_value() {
    int c = skip_whitespace();
    switch (c) {
        case -1: return failed(error_at_next(kEofValue));
        case 'n':
        case 't':
        case 'f': {
            if (auto literal = read_literal(c); !literal) return failed(std::move(literal.error()));
            return Keep::literal(c);
        }
        case '"': {
            ++pos_;
            auto s = parse_str();
            if (!s) return failed(std::move(s.error()));
            return Keep::string(*s);
        }
        case '[': {
            if (auto begun = begin_array(); !begun) return failed(std::move(begun.error()));
            typename Keep::Items items;
            for (bool first = true;;) {
                auto more = next_element(first);
                if (!more) return failed(std::move(more.error()));
                if (!*more) break;
                auto item = parse_value<Keep>();
                // The error already has type Parse<Kept>, so it is returned as it is.
                if (!item) return item;
                Keep::push(items, std::move(*item));
            }
            if (auto ended = end_array(); !ended) return failed(std::move(ended.error()));
            return Keep::array(std::move(items));
        }
        case '{': {
            if (auto begun = begin_object(); !begun) return failed(std::move(begun.error()));
            typename Keep::Members members;
            for (bool first = true;;) {
                auto key = next_key(first);
                if (!key) return failed(std::move(key.error()));
                if (!*key) break;
                // The key becomes a Name before the colon and member are read, because its view
                // may point into scratch_ and a string member would overwrite it.
                auto name = Keep::name(**key);
                if (auto sep = colon(); !sep) return failed(std::move(sep.error()));
                auto member = parse_value<Keep>();
                if (!member) return member;
                Keep::insert(members, std::move(name), std::move(*member));
            }
            if (auto ended = end_object(); !ended) return failed(std::move(ended.error()));
            return Keep::object(std::move(members));
        }
        default: {
            if (c != '-' && !is_digit(c)) return failed(error_at_next(kExpectedValue));
            auto n = parse_number();
            if (!n) return failed(std::move(n.error()));
            return Keep::number(*n);
        }
    }
}

// ---- Skipping ----

Parse<void> Reader::skip_value() {
    // The open containers: `enclosing` the innermost, the outer ones on `skip_stack_`.
    skip_stack_.clear();
    // Iterative rather than recursive: each nesting level costs one byte on skip_stack_, and no
    // depth limit is applied.
    char enclosing = 0;
    for (;;) {
        int c = skip_whitespace();
        char opened = 0;
        switch (c) {
            case -1: return failed(error_at_next(kEofValue));
            case 'n':
            case 't':
            case 'f': {
                if (auto literal = read_literal(c); !literal) return literal;
                break;
            }
            case '"': {
                ++pos_;
                if (auto s = ignore_str(); !s) return s;
                break;
            }
            case '[':
            case '{':
                // The container being left moves onto the stack; the new one becomes current only
                // after its opening is handled below.
                if (enclosing != 0) skip_stack_.push_back(enclosing);
                enclosing = 0;
                ++pos_;
                opened = static_cast<char>(c);
                break;
            default:
                if (c != '-' && !is_digit(c)) return failed(error_at_next(kExpectedValue));
                if (auto n = ignore_number(); !n) return n;
        }

        // After a value: close the containers that end here, then find the next value's start.
        char frame = opened;
        // Right after an opening bracket a comma is refused, only a close (an empty container) or
        // the first value may follow; after a value, scalar or closed container, a comma or a
        // close must follow.
        bool accept_comma = opened == 0;
        if (opened == 0) {
            if (enclosing != 0) {
                frame = enclosing;
            } else if (!skip_stack_.empty()) {
                frame = skip_stack_.back();
                skip_stack_.pop_back();
            } else {
                return {};
            }
            enclosing = 0;
        }
        for (;;) {
            int next = skip_whitespace();
            if (next == ',' && accept_comma) {
                ++pos_;
                break;
            }
            // A close must match the frame: in "[1}" the brace does not close '[' and is reported
            // as expected `,` or `]`.
            bool closes = (next == ']' && frame == '[') || (next == '}' && frame == '{');
            if (!closes) {
                if (next == -1) return failed(error_at_next(frame == '[' ? kEofList : kEofObject));
                if (accept_comma) {
                    return failed(error_at_next(frame == '[' ? kExpectedListCommaOrEnd : kExpectedObjectCommaOrEnd));
                }
                break;
            }
            ++pos_;
            // Closing the outermost container ends the skip; otherwise the closed container counts
            // as a value of the outer frame, so the loop looks on for its comma or close.
            if (skip_stack_.empty()) return {};
            frame = skip_stack_.back();
            skip_stack_.pop_back();
            accept_comma = true;
        }
        // Reaching here in an object means a '{' was just opened or a comma consumed, so a key and
        // a colon come before the next value.
        if (frame == '{') {
            int quote = skip_whitespace();
            if (quote != '"') return failed(error_at_next(quote == -1 ? kEofObject : kKeyMustBeString));
            ++pos_;
            if (auto key = ignore_str(); !key) return key;
            int sep = skip_whitespace();
            if (sep != ':') return failed(error_at_next(sep == -1 ? kEofObject : kExpectedColon));
            ++pos_;
        }
        // Trace of "[[1],2]": the inner '[' pushes the outer one; after 1 the inner ']' closes and
        // pops the outer frame; its comma is accepted, 2 is read, and the outer ']' with an empty
        // stack ends the skip.
        enclosing = frame;
    }
}

// Checks the same number grammar as parse_number, with pos_ on '-' or a digit, but builds no value
// and so reports no out-of-range error.
Parse<void> Reader::ignore_number() {
    const size_t end = input_.size();
    if (input_[pos_] == '-') ++pos_;
    char first = pos_ < end ? input_[pos_++] : '\0';
    if (first == '0') {
        if (pos_ < end && is_digit(input_[pos_])) return failed(error_at_next(kInvalidNumber));
    } else if (first >= '1' && first <= '9') {
        while (pos_ < end && is_digit(input_[pos_])) ++pos_;
    } else {
        return failed(error_here(kInvalidNumber));
    }
    if (pos_ < end && input_[pos_] == '.') {
        ++pos_;
        size_t digits = pos_;
        while (pos_ < end && is_digit(input_[pos_])) ++pos_;
        if (pos_ == digits) return failed(error_at_next(kInvalidNumber));
    }
    if (pos_ < end && (input_[pos_] == 'e' || input_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < end && (input_[pos_] == '+' || input_[pos_] == '-')) ++pos_;
        char digit = pos_ < end ? input_[pos_++] : '\0';
        if (!is_digit(digit)) return failed(error_here(kInvalidNumber));
        while (pos_ < end && is_digit(input_[pos_])) ++pos_;
    }
    return {};
}

// Unlike parse_str it copies nothing and ignores the non_ascii flag, so bytes above ASCII pass
// without the UTF-8 check.
Parse<void> Reader::ignore_str() {
    for (bool non_ascii = false;;) {
        pos_ = plain_run_end(input_, pos_, non_ascii);
        if (pos_ == input_.size()) return failed(error_here(kEofString));
        char c = input_[pos_];
        if (c == '"') {
            ++pos_;
            return {};
        }
        if (c != '\\') return failed(error_here(kControlCharacter));
        ++pos_;
        if (auto escape = ignore_escape(); !escape) return escape;
    }
}

// Called with pos_ past the backslash; it only checks the escape and appends nothing.
Parse<void> Reader::ignore_escape() {
    if (pos_ == input_.size()) return failed(error_here(kEofString));
    switch (input_[pos_++]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't': return {};
        // The four hex digits are checked, but surrogates are not paired as parse_unicode_escape
        // requires.
        case 'u': {
            auto code = decode_hex_escape();
            if (!code) return failed(std::move(code.error()));
            return {};
        }
        default: return failed(error_here(kInvalidEscape));
    }
}

// Each wraps one read of the matching Reader method in parse_whole over the given text.
Parse<Value> parse(std::string_view text) {
    return parse_whole(text, [](Reader& r) { return r.read_value(); });
}

Parse<RawValue> parse_raw(std::string_view text) {
    return parse_whole(text, [](Reader& r) { return r.read_raw(); });
}

Parse<RawList> parse_raw_list(std::string_view text) {
    return parse_whole(text, [](Reader& r) { return r.read_raw_list(); });
}

}  // namespace nuvracli::json
