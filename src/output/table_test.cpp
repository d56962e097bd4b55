#include "output/table.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Both passes over the rows, as the printing does them.
std::string render_table(std::span<const std::string_view> headers, const Rows& rows) {
    Table table(headers);
    for (const auto& row : rows) table.measure(row);
    json::TextSink out;
    table.write_head(out);
    for (const auto& row : rows) table.write_row(out, row);
    return out.take();
}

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
        {"\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\x82\xe0\xa4\xa6\xe0\xa5\x80", 4},  // Hindi: two spacing vowel signs, one nasal sign
        {"a\xe2\x83\x9d", 1},                    // an enclosing circle
        {"a\xe2\x80\x8b" "b", 2},                // a zero-width space (a format character)
        {"\t", 0},                                // tab, which stays as it is
        {"\x1b[2J", 9},                           // a control character counts as its escape, \u{1b}
        {"\x07\x7f", 11},                         // \u{7} and \u{7f}
        {"\xc2\x80\xc2\x9f", 12},                 // C1 controls: \u{80} and \u{9f}
        {"\xc2\xa0", 1},                          // no-break space
        {"\xe4\x1b", 7},                          // a cut-off character, then \u{1b}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(display_width(c.text), c.width);
    }
}

// Long runs of plain ASCII are counted a word at a time: any other character, at any place in or
// after such a run, must still count as it does alone.
TEST(DisplayWidth, CountsOtherCharactersAnywhereInALongAsciiRun) {
    const std::string ascii = "The quick brown fox jumps over";
    for (std::string special : {"\t", "\x7f", "\x1f", "\xc2\x9b", "~", " ", "\xe4\xb8\xad", "\xff", "\xe0\xa4\xbf", "\xcc\x81"}) {
        for (size_t at = 0; at <= ascii.size(); ++at) {
            const std::string text = ascii.substr(0, at) + special + ascii.substr(at);
            SCOPED_TRACE(testing::Message() << "at " << at << ": " << text);
            EXPECT_EQ(display_width(text), ascii.size() + display_width(special));
        }
    }
}

TEST(RenderTable, WidensColumnsAndSplitsLines) {
    const std::vector<std::string_view> headers = {"ID", "Name", "Note"};
    const Rows rows = {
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

// Control characters are written as their escapes, and the columns are as wide as those.
TEST(RenderTable, ShowsControlCharactersEscapedWithBordersInLine) {
    const std::vector<std::string_view> headers = {"ID", "Alias"};
    const Rows rows = {{"1", "\x1b]0;x\x07\xc2\x9b" "2J\xe4\xb8\xad"}, {"2", "a\rb\nc"}, {"3", "plain"}};
    EXPECT_EQ(render_table(headers, rows),
              "+----+---------------------------+\n"
              "| ID | Alias                     |\n"
              "+----+---------------------------+\n"
              "| 1  | \\u{1b}]0;x\\u{7}\\u{9b}2J\xe4\xb8\xad |\n"
              "+----+---------------------------+\n"
              "| 2  | a\\u{d}b                   |\n"
              "|    | c                         |\n"
              "+----+---------------------------+\n"
              "| 3  | plain                     |\n"
              "+----+---------------------------+");
}

TEST(RenderTable, KeepsBordersInLineWithSpacingMarks) {
    const std::vector<std::string_view> headers = {"Name"};
    const Rows rows = {{"\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\x82\xe0\xa4\xa6\xe0\xa5\x80"}, {"Hindi"}};
    EXPECT_EQ(render_table(headers, rows),
              "+-------+\n"
              "| Name  |\n"
              "+-------+\n"
              "| \xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\x82\xe0\xa4\xa6\xe0\xa5\x80  |\n"
              "+-------+\n"
              "| Hindi |\n"
              "+-------+");
}

// A row written without having been measured may be wider than its columns: its cells then
// come out whole and unpadded, the borders as measured.
TEST(RenderTable, ACellWiderThanItsColumnPadsWithNothing) {
    const std::vector<std::string_view> headers = {"ID", "Name"};
    Table table(headers);
    table.measure(std::vector<std::string>{"1", "a"});
    json::TextSink out;
    table.write_row(out, std::vector<std::string>{"12345", "b\n\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97"});
    EXPECT_EQ(out.take(),
              "\n| 12345 | b    |"
              "\n|    | \xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97 |"
              "\n+----+------+");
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
