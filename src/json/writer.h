// JSON text in the program's two forms: pretty (two blanks per level) and compact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/float_text.h"
#include "json/raw_value.h"
#include "json/reader.h"
#include "json/text_sink.h"
#include "json/value.h"

namespace nuvracli::json {

// Pretty: each member or element on its own line, "key": value with ": ", "[]" and "{}" when empty.
// Compact: no white space at all. Strings use `append_string`; floats the shortest text that reads
// back ("12.5", "39.0", "1e16", "1e-6"), f32 values at 32-bit precision; not finite gives null.
// Writing cannot fail. The text goes into the given sink, or into one of the writer's own.
class Writer {
public:
    enum class Style { Pretty, Compact };

    explicit Writer(Style style);
    Writer(TextSink& out, Style style);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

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
    void number(const Number& n);
    void string(std::string_view s);
    // A free-form value: objects written in their (sorted) key order.
    void value(const Value& v);
    // A free-form value from its checked text, in exactly the form `value` gives the tree that
    // text reads as: keys sorted by byte, the last of a repeated key, strings re-escaped, numbers
    // in the forms above.
    void raw(RawValue v);
    // Each element of the list as such a value, one after another with `separator` between them
    // (outside any array or object).
    void raw_elements(RawList list, std::string_view separator);

    // What a writer without a sink of its own given has written.
    const std::string& text() const { return out_.text(); }
    std::string take() { return out_.take(); }

private:
    struct Frame {
        bool is_array;
        size_t count;
    };
    // A member of a raw object, gathered to be sorted: its unescaped key, its value's text and
    // its place in the object (the last of a repeated key wins).
    struct RawMember {
        std::string key;
        std::string_view value;
        size_t place;
    };

    void before_value();
    void newline_indent();
    void close(char bracket);
    void copy_raw(Reader& r);
    void copy_raw_scalar(Reader& r);
    void copy_raw_object(Reader& r);

    Style style_;
    TextSink own_;
    TextSink& out_;
    std::vector<Frame> frames_;
    // The members of the raw objects being written, innermost last.
    std::vector<RawMember> raw_members_;
};

std::string to_pretty(const Value& v);
std::string to_compact(const Value& v);
std::string to_compact(RawValue v);

}  // namespace nuvracli::json
