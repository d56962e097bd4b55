#include "http/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvracli::http {
namespace {

struct PartsCase {
    std::string label;
    std::string bytes;
    std::string text;
};

// What the bytes make, given in the parts that the cut points make of them.
std::string decoded_in_parts(const PartsCase& c, const std::vector<size_t>& cuts) {
    TextDecoder decoder(*encoding_for_label(c.label));
    std::string text;
    size_t from = 0;
    for (size_t cut : cuts) {
        decoder.decode(std::string_view(c.bytes).substr(from, cut - from), text);
        from = cut;
    }
    decoder.decode(std::string_view(c.bytes).substr(from), text);
    decoder.finish(text);
    return text;
}

// However the bytes are cut into parts, the text is the same as if they came whole: every
// sequence, valid or not, is tried cut at each of its bytes, and the whole given a byte at a time.
TEST(TextDecoder, GivesTheSameTextWhereverThePartsAreCut) {
    const std::vector<PartsCase> cases{
        {"utf-8", "a中\U0001F600b", "a中\U0001F600b"},
        {"utf-8", "a\xE4\xB8" "b\xF0\x9F\x98", "a\uFFFD" "b\uFFFD"},
        {"utf-8", "\xE0\x80\xAF\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"utf-8", "\xFF\xC3", "\uFFFD\uFFFD"},
        {"gbk", "a\xD6\xD0\xCE\xC4" "b", "a中文b"},
        {"gbk", "\xD6 \xCE\xC4\xD6", "\uFFFD 文\uFFFD"},
        {"gb18030", "\x81\x30\x81\x30\xD6\xD0", "\u0080中"},
        {"big5", "\xFF\xA4\xA4\xA4\xE5", "\uFFFD中文"},
        {"iso-2022-jp", "a\x1B\x24\x42\x46\x7C\x4B\x5C\x1B\x28\x42" "b", "a日本b"},
        {"utf-16le", std::string("\x2D\x4E\x3D\xD8\x00\xDE\x61\x00", 8), "中\U0001F600a"},
        {"utf-16le", std::string("\x00\xD8\x61\x00\x62", 5), "\uFFFDa\uFFFD"},
        {"utf-16be", std::string("\x4E\x2D\x00\x61", 4), "中a"},
        {"iso-8859-1", "caf\xE9", "café"},
        {"x-user-defined", "a\x80\xFF", "a\uF780\uF7FF"},
        {"iso-2022-kr", "two parts", "\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + ": " + c.text);
        EXPECT_EQ(decoded_in_parts(c, {}), c.text);
        std::vector<size_t> every_byte;
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            EXPECT_EQ(decoded_in_parts(c, {cut}), c.text) << "cut at " << cut;
            every_byte.push_back(cut);
        }
        EXPECT_EQ(decoded_in_parts(c, every_byte), c.text) << "a byte at a time";
    }
}

// TextPieces fills pieces of 4 MiB: these texts cross from one piece into the next, or lie in one
// piece of more when they came whole.
TEST(IsUtf8, TakesPiecesAsOneText) {
    const std::string filler((size_t{4} << 20) - 1, 'a');
    const std::vector<std::pair<std::string, bool>> cases{
        {"中", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xE4" "a", false},
        {"\xE4\xB8", false},
        {"\xED\xA0\x80", false},
    };
    for (const auto& [end, valid] : cases) {
        SCOPED_TRACE(end);
        TextPieces pieces;
        ASSERT_TRUE(pieces.append(filler));
        ASSERT_TRUE(pieces.append(end));
        EXPECT_EQ(is_utf8(pieces), valid);
        EXPECT_EQ(is_utf8(TextPieces(BodyBuffer(filler + end))), valid) << "in one piece";
    }
}

}  // namespace
}  // namespace nuvracli::http
