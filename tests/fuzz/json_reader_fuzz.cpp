// libFuzzer target: arbitrary bytes read as a free-form value and as a record. Whatever reads must
// write back to a text that reads as the same thing again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "box_like_record.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

using namespace nuvracli;

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
}

void check_position(const json::Error& e, std::string_view input) {
    require(e.line >= 1 && e.column <= input.size(), "an error lies within the input");
}

// Written inside an array, after another element, a value kept as text indents and separates as
// its tree does.
void check_raw_nested(json::RawValue raw, const json::Value& value) {
    for (auto style : {json::Writer::Style::Compact, json::Writer::Style::Pretty}) {
        json::Writer from_text(style);
        json::Writer from_tree(style);
        for (json::Writer* w : {&from_text, &from_tree}) {
            w->begin_array();
            w->null();
        }
        from_text.raw(raw);
        from_tree.value(value);
        for (json::Writer* w : {&from_text, &from_tree}) w->end_array();
        require(from_text.text() == from_tree.text(), "text and tree write alike inside an array");
    }
}

// A list's elements come out as their trees do, whether the list is copied as it stands (compact,
// outside any array or object, and already in its written form) or goes element by element: as
// the pretty style always does, and the compact one once a blank follows the bracket.
void check_raw_elements(json::RawList list, const json::Array& elements) {
    const std::string spaced = "[ " + std::string(list.text().substr(1));
    struct Way {
        json::Writer::Style style;
        std::string_view text;
    };
    for (const auto& way : {Way{json::Writer::Style::Compact, list.text()}, Way{json::Writer::Style::Compact, spaced},
                            Way{json::Writer::Style::Pretty, list.text()}}) {
        std::string expected;
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i > 0) expected += ", ";
            const bool compact = way.style == json::Writer::Style::Compact;
            expected += compact ? json::to_compact(elements[i]) : json::to_pretty(elements[i]);
        }
        auto checked = json::parse_raw_list(way.text);
        require(checked.has_value(), "a list reads as a list, blanks added or not");
        json::Writer w(way.style);
        w.raw_elements(*checked, ", ");
        require(w.text() == expected, "a list's elements write as their trees");
    }
}

// Kept as text, a value is checked as a tree read checks it and is written as its tree is.
void check_raw(std::string_view input, const json::Parse<json::Value>& value) {
    auto raw = json::parse_raw(input);
    require(raw.has_value() == value.has_value(), "what reads as a tree reads as text");
    if (!value) {
        require(raw.error().text() == value.error().text(), "both readings fail alike");
        return;
    }
    require(json::to_compact(*raw) == json::to_compact(*value), "text and tree write alike");
    json::Writer pretty(json::Writer::Style::Pretty);
    pretty.raw(*raw);
    require(pretty.text() == json::to_pretty(*value), "text and tree write alike, pretty");
    check_raw_nested(*raw, *value);
    if (!value->is<json::Array>()) return;
    auto list = json::parse_raw_list(raw->text());
    require(list.has_value(), "an array kept as text reads as a list");
    check_raw_elements(*list, value->as<json::Array>());
}

void check_value(std::string_view input) {
    auto value = json::parse(input);
    check_raw(input, value);
    json::Reader skipper(input);
    auto skipped = skipper.skip_value();
    if (!value) {
        check_position(value.error(), input);
        return;
    }
    require(skipped && skipper.finish(), "what reads also skips");
    std::string compact = json::to_compact(*value);
    auto again = json::parse(compact);
    require(again && *again == *value, "the compact form reads back as the same value");
    require(json::to_compact(*again) == compact, "the compact form is stable");
    auto pretty = json::parse(json::to_pretty(*value));
    require(pretty && *pretty == *value, "the pretty form reads back as the same value");
}

std::string pretty_record(const testing::BoxLike& record) {
    json::Writer w(json::Writer::Style::Pretty);
    record.serialize(w);
    return w.take();
}

void check_record(std::string_view input) {
    auto read = [](std::string_view text) {
        return json::parse_whole(text, [](json::Reader& r) { return testing::BoxLike::deserialize(r); });
    };
    auto record = read(input);
    if (!record) {
        check_position(record.error(), input);
        return;
    }
    std::string text = pretty_record(*record);
    auto again = read(text);
    require(again.has_value(), "a written record reads back");
    require(pretty_record(*again) == text, "a record reads back as the same record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    check_value(input);
    check_record(input);
    return 0;
}
