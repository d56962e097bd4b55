#include "json/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <variant>

#include "base/json_string.h"

namespace nuvracli::json {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_number_char(char c) { return is_digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// A checked number text that the writer would write unchanged: an integer well inside 64 bits,
// or a decimal without exponent whose significant digits (at most 15, which a double always
// gives back as they are) end in a nonzero digit, or in the ".0" of a whole one, and whose size
// keeps it in fixed notation.
bool is_written_number(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (whole.empty() || !std::all_of(whole.begin(), whole.end(), is_digit)) return false;
    // "-0" is a double, written "-0.0".
    if (point == std::string_view::npos) return whole.size() <= 18 && !(negative && whole == "0");
    const std::string_view fraction = text.substr(point + 1);
    // A whole double keeps its ".0".
    if (fraction == "0") return whole.size() <= 15;
    if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), is_digit) || fraction.back() == '0') {
        return false;
    }
    if (whole != "0") return whole.size() + fraction.size() <= 15;
    const size_t zeros = fraction.find_first_not_of('0');
    return zeros < 5 && fraction.size() - zeros <= 15;
}

// A checked string text without escapes is its own written form.
bool is_written_form(std::string_view text) {
    if (text.front() == '"') return text.find('\\') == std::string_view::npos;
    return is_written_number(text);
}

// True when a checked array text is already what the compact writer would make of it: no white
// space, no escapes, numbers as written, the keys of every object strictly ascending. Deep texts
// are left to the general path, and so is any text that is not a whole list (the types are
// public, and a view built by hand need not be checked): no scan goes past the closing bracket.
bool is_written_form_list(std::string_view list) {
    if (list.size() < 2 || list.front() != '[' || list.back() != ']') return false;
    const size_t close = list.size() - 1;
    constexpr size_t kMaxDepth = 8;
    // Each level is set when it is entered.
    struct Level {
        bool in_object;
        bool has_key;
        std::string_view last_key;
    };
    Level levels[kMaxDepth];
    size_t depth = 0;  // inside the list itself
    bool expect_key = false;
    for (size_t i = 1; i < close;) {
        const char c = list[i];
        if (c == '"') {
            // Without escapes the first quote ends the string.
            size_t end = i + 1;
            for (; end < close && list[end] != '"'; ++end) {
                if (list[end] == '\\') return false;
            }
            if (end == close) return false;
            const std::string_view content = list.substr(i + 1, end - i - 1);
            if (expect_key) {
                Level& level = levels[depth - 1];
                if (level.has_key && !(level.last_key < content)) return false;
                level.has_key = true;
                level.last_key = content;
                expect_key = false;
            }
            i = end + 1;
        } else if (c == '{' || c == '[') {
            if (depth == kMaxDepth) return false;
            levels[depth].in_object = c == '{';
            levels[depth].has_key = false;
            ++depth;
            expect_key = c == '{';
            ++i;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return false;
            --depth;
            expect_key = false;
            ++i;
        } else if (c == ',') {
            expect_key = depth > 0 && levels[depth - 1].in_object;
            ++i;
        } else if (c == ':') {
            ++i;
        } else if (c == 't' || c == 'n') {  // true, null
            i += 4;
        } else if (c == 'f') {  // false
            i += 5;
        } else if (c == '-' || is_digit(c)) {
            size_t end = i + 1;
            while (end < close && is_number_char(list[end])) ++end;
            if (!is_written_number(list.substr(i, end - i))) return false;
            i = end;
        } else {
            return false;  // white space
        }
    }
    return depth == 0;
}

// The elements of such a list as they stand, `separator` in place of the commas between them.
void append_written_elements(TextSink& out, std::string_view list, std::string_view separator) {
    size_t depth = 0;
    size_t start = 1;
    for (size_t i = 1; i + 1 < list.size(); ++i) {
        const char c = list[i];
        if (c == '"') {
            i = list.find('"', i + 1);
            if (i == std::string_view::npos) break;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            out.append(list.substr(start, i - start));
            out.append(separator);
            start = i + 1;
        }
    }
    out.append(list.substr(start, list.size() - 1 - start));
}

template <class Int>
void append_integer(TextSink& out, Int n) {
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    out.append(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

}  // namespace

Writer::Writer(Style style) : style_(style), out_(own_) {}

Writer::Writer(TextSink& out, Style style) : style_(style), out_(out) {}

// A line break and the indentation of up to kIndentLevels levels, taken in one piece.
constexpr size_t kIndentLevels = 64;
constexpr auto kLineStart = [] {
    std::array<char, 1 + 2 * kIndentLevels> text{};
    text.fill(' ');
    text[0] = '\n';
    return text;
}();

void Writer::newline_indent() {
    const size_t levels = frames_.size();
    out_.append(std::string_view(kLineStart.data(), 1 + 2 * std::min(levels, kIndentLevels)));
    if (levels > kIndentLevels) out_.append((levels - kIndentLevels) * 2, ' ');
}

// Inside an array every value needs its separator; inside an object `key` has placed it already.
void Writer::before_value() {
    if (frames_.empty() || !frames_.back().is_array) return;
    if (frames_.back().count++ > 0) out_.put(',');
    if (style_ == Style::Pretty) newline_indent();
}

void Writer::close(char bracket) {
    bool had_members = frames_.back().count > 0;
    frames_.pop_back();
    if (had_members && style_ == Style::Pretty) newline_indent();
    out_.put(bracket);
}

void Writer::begin_object() {
    before_value();
    out_.put('{');
    frames_.push_back({false, 0});
}

void Writer::end_object() { close('}'); }

void Writer::begin_array() {
    before_value();
    out_.put('[');
    frames_.push_back({true, 0});
}

void Writer::end_array() { close(']'); }

void Writer::key(std::string_view name) {
    const bool after_member = frames_.back().count++ > 0;
    const bool pretty = style_ == Style::Pretty;
    const size_t indent = pretty ? 2 * frames_.size() : 0;
    // A record's member names are short and plain: the whole lead-in goes out in one piece.
    constexpr size_t kShortName = 64;
    constexpr size_t kShortIndent = 32;
    static_assert(kShortIndent <= 2 * kIndentLevels, "the indentation comes from kLineStart");
    if (name.size() <= kShortName && indent <= kShortIndent && is_plain_string(name)) {
        char text[1 + 1 + kShortIndent + kShortName + 4];
        char* end = text;
        if (after_member) *end++ = ',';
        if (pretty) end = std::copy_n(kLineStart.data(), 1 + indent, end);
        *end++ = '"';
        end = std::copy(name.begin(), name.end(), end);
        *end++ = '"';
        *end++ = ':';
        if (pretty) *end++ = ' ';
        return out_.append(std::string_view(text, static_cast<size_t>(end - text)));
    }
    if (after_member) out_.put(',');
    if (pretty) newline_indent();
    out_.append_json_string(name);
    out_.append(pretty ? ": " : ":");
}

void Writer::null() {
    before_value();
    out_.append("null");
}

void Writer::boolean(bool b) {
    before_value();
    out_.append(b ? "true" : "false");
}

void Writer::i64(int64_t n) {
    before_value();
    append_integer(out_, n);
}

void Writer::u64(uint64_t n) {
    before_value();
    append_integer(out_, n);
}

void Writer::f64(double d) {
    if (!std::isfinite(d)) return null();
    before_value();
    out_.append(format_f64(d));
}

void Writer::f32(float f) {
    if (!std::isfinite(f)) return null();
    before_value();
    out_.append(format_f32(f));
}

void Writer::number(const Number& n) {
    switch (n.type) {
        case Number::Type::Unsigned: return u64(n.u);
        case Number::Type::Signed: return i64(n.i);
        case Number::Type::Float: return f64(n.f);
    }
}

void Writer::string(std::string_view s) {
    before_value();
    out_.append_json_string(s);
}

void Writer::value(const Value& v) {
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) null();
            else if constexpr (std::is_same_v<T, bool>) boolean(x);
            else if constexpr (std::is_same_v<T, int64_t>) i64(x);
            else if constexpr (std::is_same_v<T, uint64_t>) u64(x);
            else if constexpr (std::is_same_v<T, double>) f64(x);
            else if constexpr (std::is_same_v<T, std::string>) string(x);
            else if constexpr (std::is_same_v<T, Array>) {
                begin_array();
                for (const auto& item : x) value(item);
                end_array();
            } else {
                begin_object();
                for (const auto& [name, member] : x) {
                    key(name);
                    value(member);
                }
                end_object();
            }
        },
        v.storage());
}

// The text is checked already, so no read below fails; were one to, the value ends there.
void Writer::raw(RawValue v) {
    Reader r(v.text());
    copy_raw(r);
}

void Writer::raw_elements(RawList list, std::string_view separator) {
    if (style_ == Style::Compact && frames_.empty() && is_written_form_list(list.text())) {
        return append_written_elements(out_, list.text(), separator);
    }
    Reader r(list.text());
    if (!r.begin_array()) return;
    for (bool first = true;;) {
        const bool leading = first;
        auto more = r.next_element(first);
        if (!more || !*more) return;
        if (!leading) out_.append(separator);
        copy_raw(r);
    }
}

void Writer::copy_raw(Reader& r) {
    auto kind = r.peek_kind();
    if (!kind) return;
    switch (*kind) {
        case Kind::Null:
            if (auto was_null = r.consume_null(); was_null && *was_null) null();
            return;
        case Kind::Bool:
            if (auto b = r.read_bool()) boolean(*b);
            return;
        case Kind::Number:
        case Kind::String:
            return copy_raw_scalar(r);
        case Kind::Array: {
            if (!r.begin_array()) return;
            begin_array();
            for (bool first = true;;) {
                auto more = r.next_element(first);
                if (!more || !*more) break;
                copy_raw(r);
            }
            end_array();
            (void)r.end_array();
            return;
        }
        case Kind::Object: return copy_raw_object(r);
    }
}

// Most numbers and strings of an answer are already in the writer's form: those are copied as
// they stand, and only the others are read and written again.
void Writer::copy_raw_scalar(Reader& r) {
    auto scalar = r.skip_raw();
    if (!scalar) return;
    if (is_written_form(*scalar)) {
        before_value();
        out_.append(*scalar);
        return;
    }
    Reader again(*scalar);
    if (scalar->front() == '"') {
        if (auto s = again.read_string_view()) string(*s);
    } else if (auto n = again.read_number()) {
        number(*n);
    }
}

// The members are gathered first, sorted by key and then by place, and written from the last of
// each key; nested objects gather theirs above them on the same stack.
void Writer::copy_raw_object(Reader& r) {
    if (!r.begin_object()) return;
    const size_t base = raw_members_.size();
    for (bool first = true;;) {
        auto key = r.next_key(first);
        if (!key || !*key) break;
        std::string name(**key);
        if (!r.colon()) break;
        auto member = r.skip_raw();
        if (!member) break;
        raw_members_.push_back({std::move(name), *member, raw_members_.size() - base});
    }
    (void)r.end_object();
    const auto begin = raw_members_.begin() + static_cast<std::ptrdiff_t>(base);
    const auto by_key_then_place = [](const RawMember& a, const RawMember& b) {
        return a.key != b.key ? a.key < b.key : a.place < b.place;
    };
    // Objects mostly come with their keys in order already.
    if (!std::is_sorted(begin, raw_members_.end(), by_key_then_place)) {
        std::sort(begin, raw_members_.end(), by_key_then_place);
    }
    begin_object();
    for (size_t i = base; i < raw_members_.size(); ++i) {
        if (i + 1 < raw_members_.size() && raw_members_[i + 1].key == raw_members_[i].key) continue;
        key(raw_members_[i].key);
        Reader member(raw_members_[i].value);
        copy_raw(member);
    }
    end_object();
    raw_members_.resize(base);
}

std::string to_pretty(const Value& v) {
    Writer w(Writer::Style::Pretty);
    w.value(v);
    return w.take();
}

std::string to_compact(const Value& v) {
    Writer w(Writer::Style::Compact);
    w.value(v);
    return w.take();
}

std::string to_compact(RawValue v) {
    Writer w(Writer::Style::Compact);
    w.raw(v);
    return w.take();
}

}  // namespace nuvracli::json
