#include "json/writer.h"

#include <charconv>
#include <cmath>
#include <type_traits>
#include <variant>

#include "base/json_string.h"

namespace nuvracli::json {

namespace {

template <class Int>
void append_integer(std::string& out, Int n) {
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    out.append(buffer, end);
}

}  // namespace

Writer::Writer(Style style) : style_(style) {}

void Writer::newline_indent() {
    out_.push_back('\n');
    out_.append(frames_.size() * 2, ' ');
}

// Inside an array every value needs its separator; inside an object `key` has placed it already.
void Writer::before_value() {
    if (frames_.empty() || !frames_.back().is_array) return;
    if (frames_.back().count++ > 0) out_.push_back(',');
    if (style_ == Style::Pretty) newline_indent();
}

void Writer::close(char bracket) {
    bool had_members = frames_.back().count > 0;
    frames_.pop_back();
    if (had_members && style_ == Style::Pretty) newline_indent();
    out_.push_back(bracket);
}

void Writer::begin_object() {
    before_value();
    out_.push_back('{');
    frames_.push_back({false, 0});
}

void Writer::end_object() { close('}'); }

void Writer::begin_array() {
    before_value();
    out_.push_back('[');
    frames_.push_back({true, 0});
}

void Writer::end_array() { close(']'); }

void Writer::key(std::string_view name) {
    if (frames_.back().count++ > 0) out_.push_back(',');
    if (style_ == Style::Pretty) newline_indent();
    append_string(out_, name);
    out_ += style_ == Style::Pretty ? ": " : ":";
}

void Writer::null() {
    before_value();
    out_ += "null";
}

void Writer::boolean(bool b) {
    before_value();
    out_ += b ? "true" : "false";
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
    out_ += format_f64(d);
}

void Writer::f32(float f) {
    if (!std::isfinite(f)) return null();
    before_value();
    out_ += format_f32(f);
}

void Writer::string(std::string_view s) {
    before_value();
    append_string(out_, s);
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

}  // namespace nuvracli::json
