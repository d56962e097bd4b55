/*
 * Checks that the printing helpers give the same pretty JSON in both output modes, and either a
 * boxed table or "(empty)" for lists in text mode. Item and its row type ItemRow stand in for the
 * API records. printed() runs a print call with standard output captured and returns what it
 * wrote.
 */
#include "output/print.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace nuvracli {
namespace {

struct Item {
    std::string name;
    void serialize(json::Writer& w) const {
        w.begin_object();
        w.key("name");
        w.string(name);
        w.end_object();
    }
};

struct ItemRow {
    static std::span<const std::string_view> headers() {
        static constexpr std::string_view kHeaders[] = {"Name"};
        return kHeaders;
    }
    static std::vector<std::string> cells(const Item& item) { return {item.name}; }
};

// A failed Status counts as a test failure, but the captured text is still returned so the
// comparison also runs.
template <class Print>
std::string printed(Print print) {
    testing::internal::CaptureStdout();
    Status status = print();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(status);
    return out;
}

TEST(PrintJson, SortsObjectKeysInBothModes) {
    const json::RawValue value = json::parse_raw(R"({"b": 1, "a": ["x"]})").value();
    for (OutputMode mode : {OutputMode::text, OutputMode::json}) {
        EXPECT_EQ(printed([&] { return print_json(value, mode); }),
                  "{\n  \"a\": [\n    \"x\"\n  ],\n  \"b\": 1\n}\n");
    }
}

TEST(PrintList, EmptyAndFilledInBothModes) {
    const std::vector<Item> none;
    const std::vector<Item> two{{"a"}, {"\xe4\xb8\xad"}};
    EXPECT_EQ(printed([&] { return print_list<ItemRow>(none, OutputMode::text); }), "(empty)\n");
    // An empty list in JSON mode is still an array, "[]", and never the "(empty)" line.
    EXPECT_EQ(printed([&] { return print_list<ItemRow>(none, OutputMode::json); }), "[]\n");
    EXPECT_EQ(printed([&] { return print_list<ItemRow>(two, OutputMode::text); }),
              "+------+\n| Name |\n+------+\n| a    |\n+------+\n| \xe4\xb8\xad   |\n+------+\n");
    EXPECT_EQ(printed([&] { return print_list<ItemRow>(two, OutputMode::json); }),
              "[\n  {\n    \"name\": \"a\"\n  },\n  {\n    \"name\": \"\xe4\xb8\xad\"\n  }\n]\n");
}

}  // namespace
}  // namespace nuvracli
