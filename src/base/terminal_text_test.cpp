#include "base/terminal_text.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/words_printing.h"

namespace nuvracli {
namespace {

struct Piece {
    std::string text;
    const char* data;  // where the piece lies
};

std::vector<Piece> pieces_of(std::string_view text) {
    std::vector<Piece> pieces;
    write_terminal_text(text, [&](std::string_view piece) { pieces.push_back({std::string(piece), piece.data()}); });
    return pieces;
}

std::string shown(std::string_view text) {
    std::string all;
    for (const Piece& piece : pieces_of(text)) all += piece.text;
    return all;
}

struct ShownCase {
    std::string text;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { testing_support::print_word(c.text, *os); }

class TerminalText : public testing::TestWithParam<ShownCase> {};

TEST_P(TerminalText, ShowsControlCharactersEscapedAndTheRestAsItIs) { EXPECT_EQ(shown(GetParam().text), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalText,
    testing::Values(
        ShownCase{"", ""},
        ShownCase{"plain text, longer than one word of eight bytes", "plain text, longer than one word of eight bytes"},
        ShownCase{std::string("\0", 1), "\\u{0}"},
        ShownCase{"\x01", "\\u{1}"},
        ShownCase{"\x0f\x10", "\\u{f}\\u{10}"},
        ShownCase{"a\rb", "a\\u{d}b"},
        ShownCase{"\x1f", "\\u{1f}"},
        ShownCase{"\x1b]0;owned\x07\x1b[2J", "\\u{1b}]0;owned\\u{7}\\u{1b}[2J"},
        ShownCase{"line\nnext\tcolumn", "line\nnext\tcolumn"},
        ShownCase{" ~", " ~"},
        ShownCase{"\x7f", "\\u{7f}"},
        ShownCase{"\xc2\x80", "\\u{80}"},
        ShownCase{"\xc2\x9b" "31m", "\\u{9b}31m"},
        ShownCase{"\xc2\x9f", "\\u{9f}"},
        ShownCase{"\xc2\xa0", "\xc2\xa0"},                         // no-break space: the first after C1
        ShownCase{"\xc3\xa9\xc2\xbf", "\xc3\xa9\xc2\xbf"},         // e acute, inverted question mark
        ShownCase{"\xe4\xb8\xad\xe6\x96\x87\x1b", "\xe4\xb8\xad\xe6\x96\x87\\u{1b}"},
        ShownCase{"\xe2\x80\x8b\xef\xbc\xa1", "\xe2\x80\x8b\xef\xbc\xa1"},  // zero-width space, fullwidth A
        // Bytes that are not well-formed UTF-8 go out as they are, and do not hide a control after them.
        ShownCase{"\x85\x9b", "\x85\x9b"},
        ShownCase{"a\xc2", "a\xc2"},
        ShownCase{"\xc2\x41", "\xc2\x41"},
        ShownCase{"\xc2\x1b", "\xc2\\u{1b}"},
        ShownCase{"\xe4\xc2\x9b\xff\x1b", "\xe4\\u{9b}\xff\\u{1b}"}));

// Every C0 control but line feed and tab, DEL and every C1 control, alone and inside long runs of
// plain ASCII, on either side of the eight-byte words that the scan skips.
TEST(TerminalTextEscapes, EveryControlCharacterAnywhereInAnAsciiRun) {
    std::vector<std::pair<std::string, std::string>> controls;
    for (unsigned code = 0; code <= 0x9F; ++code) {
        if (code == '\n' || code == '\t' || (code >= 0x20 && code < 0x7F)) continue;
        std::string bytes = code < 0x80 ? std::string(1, static_cast<char>(code))
                                        : std::string{static_cast<char>(0xC2), static_cast<char>(code)};
        controls.emplace_back(bytes, fmt::format("\\u{{{:x}}}", code));
    }
    const std::string ascii = "The quick brown fox jumps";
    for (const auto& [bytes, escape] : controls) {
        for (size_t at = 0; at <= ascii.size(); ++at) {
            SCOPED_TRACE(testing::Message() << escape << " at " << at);
            EXPECT_EQ(shown(ascii.substr(0, at) + bytes + ascii.substr(at)), ascii.substr(0, at) + escape + ascii.substr(at));
        }
    }
}

// A text that ends in the first byte of a C1 control is not read past its end.
TEST(TerminalTextEnd, ALeadByteAtTheEndStandsAlone) {
    const std::string_view text = std::string_view("a\xc2\x9b").substr(0, 2);
    EXPECT_EQ(shown(text), "a\xc2");
}

// The common case costs no copy: a text with nothing to escape is handed on whole, as it lies.
TEST(TerminalTextPieces, ATextWithNothingToEscapeGoesOutWholeInPlace) {
    const std::string text = "\xe4\xb8\xad\xe6\x96\x87 and plain ASCII\nover\ttwo lines";
    const auto pieces = pieces_of(text);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, text);
    EXPECT_EQ(pieces[0].data, text.data());
}

}  // namespace
}  // namespace nuvracli
