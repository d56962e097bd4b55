// JSON text in the program's two forms: pretty (two blanks per level) and compact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/float_text.h"
#include "json/value.h"

namespace nuvracli::json {

// Pretty: each member or element on its own line, "key": value with ": ", "[]" and "{}" when empty.
// Compact: no white space at all. Strings use `append_string`; floats the shortest text that reads
// back ("12.5", "39.0", "1e16", "1e-6"), f32 values at 32-bit precision; not finite gives null.
// Writing cannot fail.
class Writer {
public:
    enum class Style { Pretty, Compact };

    explicit Writer(Style style);

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // Inside an object: the key of the member whose value is written next.
    void key(std::string_view name);

    void null();
    void boolean(bool b);
    void i64(int64_t n);
    void u64(uint64_t n);
    void f64(double d);
    void f32(float f);
    void string(std::string_view s);
    // A free-form value: objects written in their (sorted) key order.
    void value(const Value& v);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    struct Frame {
        bool is_array;
        size_t count;
    };

    void before_value();
    void newline_indent();
    void close(char bracket);

    Style style_;
    std::string out_;
    std::vector<Frame> frames_;
};

std::string to_pretty(const Value& v);
std::string to_compact(const Value& v);

}  // namespace nuvracli::json
