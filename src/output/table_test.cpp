#include "output/table.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

TEST(DisplayWidth, CountsWideCharactersTwiceAndZeroWidthNone) {
    struct Case {
        std::string text;
        size_t width;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"abc", 3},
        {"\xe4\xb8\xad\xe6\x96\x87", 4},        // two CJK ideographs
        {"\xef\xbc\xa1", 2},                    // fullwidth A
        {"\xc3\xa9", 1},                        // precomposed e acute
        {"e\xcc\x81", 1},                       // e and a combining acute
        {"\xf0\x9f\x98\x80", 2},                // an emoji
        {"a\xff\xfe" "b", 4},                   // invalid bytes count one each
        {"\xe4\xb8", 2},                        // a cut-off character, byte by byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(display_width(c.text), c.width);
    }
}

TEST(RenderTable, WidensColumnsAndSplitsLines) {
    const std::vector<std::string_view> headers = {"ID", "Name", "Note"};
    const std::vector<std::vector<std::string>> rows = {
        {"1", "\xe4\xb8\xad\xe6\x96\x87\xe5\x90\x8d\xe5\xad\x97", ""},
        {"22", "two\nlines", "x"},
    };
    EXPECT_EQ(render_table(headers, rows),
              "+----+----------+------+\n"
              "| ID | Name     | Note |\n"
              "+----+----------+------+\n"
              "| 1  | \xe4\xb8\xad\xe6\x96\x87\xe5\x90\x8d\xe5\xad\x97 |      |\n"
              "+----+----------+------+\n"
              "| 22 | two      | x    |\n"
              "|    | lines    |      |\n"
              "+----+----------+------+");
}

TEST(RenderTable, WithoutRowsDrawsTheHeaderAlone) {
    const std::vector<std::string_view> headers = {"UID", "Name"};
    EXPECT_EQ(render_table(headers, {}),
              "+-----+------+\n"
              "| UID | Name |\n"
              "+-----+------+");
}

}  // namespace
}  // namespace nuvracli
