// Reading and writing the platform's records in tests: one line per outcome, so that cases fit a table.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "json/record.h"

namespace nuvracli::record_testing {

template <class R>
json::Parse<R> read_text(std::string_view text) {
    return json::parse_whole(text, [](json::Reader& r) { return R::deserialize(r); });
}

// The pretty JSON of a record with its line breaks and indentation taken out.
template <class R>
std::string one_line(const R& record) {
    json::Writer w(json::Writer::Style::Pretty);
    record.serialize(w);
    std::string pretty = w.take();
    std::string folded;
    for (size_t i = 0; i < pretty.size(); ++i) {
        if (pretty[i] != '\n') {
            folded += pretty[i];
            continue;
        }
        while (i + 1 < pretty.size() && pretty[i + 1] == ' ') ++i;
    }
    return folded;
}

// What reading `text` gives: `show(record)`, or the failure with its position.
template <class R, class Show>
std::string outcome(std::string_view text, Show show) {
    auto read = read_text<R>(text);
    return read ? show(*read) : read.error().text();
}

// What reading `text` gives: the record written back on one line, or the failure.
template <class R>
std::string outcome(std::string_view text) {
    return outcome<R>(text, [](const R& record) { return one_line(record); });
}

struct Case {
    Case(std::string_view in, std::string_view out) : input(in), expected(out) {}

    std::string_view input;
    std::string expected;
};

// Each input read as R must give its expected outcome (see `outcome`).
template <class R, class Show>
void expect_outcomes(std::initializer_list<Case> cases, Show show) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(outcome<R>(c.input, show), c.expected);
    }
}

template <class R>
void expect_outcomes(std::initializer_list<Case> cases) {
    expect_outcomes<R>(cases, [](const R& record) { return one_line(record); });
}

}  // namespace nuvracli::record_testing
