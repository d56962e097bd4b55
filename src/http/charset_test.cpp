/*
 * Tests the charset decoding declared in charset.h: every iconv name in the encoding table must
 * open, labels and Content-Type charset parameters must resolve as listed, and decode_body must
 * give the expected UTF-8 for many encodings, defaults, byte-order marks and malformed input. Each
 * decode case runs twice: once with the body as one whole BodyBuffer piece, once appended into
 * TextPieces. Both runs must return a string that keeps the spare capacity asked for. A separate
 * test puts a multi-byte sequence across the 4 MiB piece boundary to check that sequences split
 * between pieces are still read whole.
 */
#include "http/charset.h"

#include <iconv.h>

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

// iconv_open returns (iconv_t)-1 when the system's iconv lacks a conversion, so this catches a
// table name the platform cannot decode. Entries with an empty iconv_name use no iconv and are
// skipped, and the trace names the failing encoding.
TEST(KnownEncodings, EveryIconvDecoderExists) {
    for (const auto& encoding : known_encodings()) {
        if (encoding.iconv_name.empty()) continue;
        SCOPED_TRACE(encoding.name);
        iconv_t converter = iconv_open("UTF-8", std::string(encoding.iconv_name).c_str());
        ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
        iconv_close(converter);
    }
}

// A name of nullopt means the label must name no encoding at all.
struct LabelCase {
    std::string label;
    std::optional<std::string> name;
};

// The cases cover the rules: surrounding white space is trimmed, ASCII case is ignored, and
// aliases map to the standard's name (gb2312 to GBK, latin1 to windows-1252). Inner white space,
// unknown labels and the empty label give nothing.
TEST(EncodingForLabel, FindsTheStandardsEncoding) {
    const std::vector<LabelCase> cases{
        {"utf-8", "UTF-8"},
        {"UTF8", "UTF-8"},
        {"  GBK\t", "GBK"},
        {"gb2312", "GBK"},
        {"GB18030", "gb18030"},
        {"big5-hkscs", "Big5"},
        {"latin1", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"iso-8859-8-i", "ISO-8859-8-I"},
        {"utf-16", "UTF-16LE"},
        {"unicodefffe", "UTF-16BE"},
        {"x-sjis", "Shift_JIS"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"iso-2022-cn", "replacement"},
        {"x-user-defined", "x-user-defined"},
        {"utf-7", std::nullopt},
        {"gb", std::nullopt},
        {"utf-8 gbk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto encoding = encoding_for_label(c.label);
        // Both sides are compared as optional strings, since the encoding's name is a string_view
        // and an absent encoding must match an expected nullopt.
        EXPECT_EQ(encoding ? std::optional<std::string>(encoding->name) : std::nullopt, c.name);
    }
}

// The cases cover several rules: quotes and backslash escapes are removed, and the first charset
// wins over a later one. A charset inside another parameter's quoted value is not read, nor is one
// whose name only starts with "charset". An empty value gives nothing.
TEST(CharsetParameter, ReadsTheParameterOfAContentType) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"text/plain; charset=GBK", "GBK"},
        {"text/plain;charset=\"big5\"", "big5"},
        {"text/plain; CharSet=utf-8 ", "utf-8"},
        {"text/plain; format=\"a;charset=koi8-r\"; charset=gbk", "gbk"},
        {"text/plain; charset=\"a\\\"b\"", "a\"b"},
        {"text/plain; charset=gbk; charset=big5", "gbk"},
        {"text/plain; name; charset=gbk", "gbk"},
        {"text/plain", std::nullopt},
        {"text/plain; charset=", std::nullopt},
        {"text/plain; charsets=gbk", std::nullopt},
    };
    for (const auto& [content_type, charset] : cases) {
        SCOPED_TRACE(content_type);
        EXPECT_EQ(charset_parameter(content_type), charset);
    }
}

struct DecodeCase {
    std::string what;
    std::optional<std::string> content_type;
    std::string bytes;
    std::string text;
};

// GoogleTest prints a failing parameter with this, so the case shows by its description instead of
// its raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

class DecodeBody : public testing::TestWithParam<DecodeCase> {};

// How a body reaches decode_body: received in pieces, or whole as one piece.
enum class Arrival { InPieces, Whole };

// The text of `bytes` arrived so, in a string that keeps the room asked for.
std::string decoded(const std::string& bytes, const std::optional<std::string>& content_type, Arrival arrival) {
    // decode_body must leave room for this many bytes past the text, which the capacity check
    // below holds it to.
    constexpr size_t kRoom = 100;
    TextPieces pieces;
    if (arrival == Arrival::Whole) {
        // Whole gives decode_body a single BodyBuffer piece; InPieces appends, and append returns
        // false when it cannot allocate.
        pieces = TextPieces(BodyBuffer(bytes));
    } else {
        EXPECT_TRUE(pieces.append(bytes));
    }
    std::string text = decode_body(std::move(pieces), content_type, kRoom);
    EXPECT_GE(text.capacity(), text.size() + kRoom);
    return text;
}

TEST_P(DecodeBody, GivesUtf8) {
    EXPECT_EQ(decoded(GetParam().bytes, GetParam().content_type, Arrival::Whole), GetParam().text);
}

// The same bytes received in pieces give the same text.
TEST_P(DecodeBody, GivesTheSameFromPieces) {
    EXPECT_EQ(decoded(GetParam().bytes, GetParam().content_type, Arrival::InPieces), GetParam().text);
}

// A body of more than one piece (TextPieces fills 4 MiB each), or one piece of more that is read
// in parts of that size: the end of each case starts one byte before the second piece or part,
// and whatever its sequences are, they are read whole.
TEST(DecodeBodyInPieces, ReadsASequenceCutBetweenTwoPieces) {
    struct Case {
        std::string what;
        std::optional<std::string> content_type;
        std::string mark;
        std::string end;
        std::string end_text;
    };
    const std::vector<Case> cases{
        {"utf-8", std::nullopt, "", "中", "中"},
        {"utf-8 with a stray byte after", std::nullopt, "", "中\xFF", "中\uFFFD"},
        {"utf-8 cut short", std::nullopt, "", "\xE4\xB8", "\uFFFD"},
        {"gbk", "text/plain; charset=gbk", "", "\xD6\xD0", "中"},
        {"a utf-8 mark", std::nullopt, "\xEF\xBB\xBF", "中", "中"},
        {"a utf-8 mark over a label", "text/plain; charset=iso-8859-1", "\xEF\xBB\xBF", "中", "中"},
    };
    // 4 MiB, or 4,194,304 bytes. The filler is sized so that mark plus filler ends at offset
    // 4,194,302, putting the end's first byte at 4,194,303, the last byte of the first piece. For
    // "中" (E4 B8 AD), E4 sits there and B8 AD start the second piece.
    constexpr size_t kSecondPieceAt = size_t{4} << 20;
    for (const auto& c : cases) {
        for (Arrival arrival : {Arrival::InPieces, Arrival::Whole}) {
            SCOPED_TRACE(c.what + (arrival == Arrival::Whole ? ", whole" : ", in pieces"));
            const std::string filler(kSecondPieceAt - 1 - c.mark.size(), 'a');
            const std::string text = decoded(c.mark + filler + c.end, c.content_type, arrival);
            // EXPECT_TRUE rather than EXPECT_EQ, so that a failure prints only the text after the
            // filler, not two 4 MiB strings.
            EXPECT_TRUE(text == filler + c.end_text) << text.substr(filler.size());
        }
    }
}

// One case per decoder path: iconv multi-byte and single-byte, UTF-16 in both byte orders,
// x-user-defined and replacement. Empty input under a replacement label gives empty text, not
// U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeBody,
    testing::Values(
        DecodeCase{"gbk", "text/plain; charset=gbk", "\xD6\xD0\xCE\xC4\xB4\xED\xCE\xF3", "中文错误"},
        DecodeCase{"gb2312 label", "text/plain; charset=GB2312", "\xD6\xD0\xCE\xC4", "中文"},
        DecodeCase{"gb18030 four bytes", "text/plain; charset=gb18030", "\x81\x30\x81\x30", "\u0080"},
        DecodeCase{"big5", "text/html; charset=big5", "\xA4\xA4\xA4\xE5", "中文"},
        DecodeCase{"shift_jis", "text/plain; charset=shift_jis", "\x93\xFA\x96\x7B", "日本"},
        DecodeCase{"euc-jp", "text/plain; charset=euc-jp", "\xC6\xFC\xCB\xDC", "日本"},
        DecodeCase{"iso-2022-jp", "text/plain; charset=iso-2022-jp", "\x1B\x24\x42\x46\x7C\x4B\x5C\x1B\x28\x42", "日本"},
        DecodeCase{"euc-kr", "text/plain; charset=euc-kr", "\xC7\xD1\xB1\xB9", "한국"},
        DecodeCase{"koi8-r", "text/plain; charset=koi8-r", "\xF0\xD2\xC9", "При"},
        DecodeCase{"windows-1251", "text/plain; charset=windows-1251", "\xCF\xF0\xE8", "При"},
        DecodeCase{"latin1 is windows-1252", "text/plain; charset=iso-8859-1", "\x80\xE9", "€é"},
        DecodeCase{"utf-16be", "text/plain; charset=utf-16be", std::string("\x4E\x2D\x00\x61", 4), "中a"},
        DecodeCase{"utf-16le", "text/plain; charset=utf-16le", std::string("\x2D\x4E\x61\x00", 4), "中a"},
        DecodeCase{"x-user-defined", "text/plain; charset=x-user-defined", "a\x80\xFF", "a\uF780\uF7FF"},
        DecodeCase{"replacement", "text/plain; charset=iso-2022-kr", "anything", "\uFFFD"},
        DecodeCase{"replacement of nothing", "text/plain; charset=iso-2022-kr", "", ""}));

// A byte-order mark overrides both the label and the default, and is dropped. Only one mark is
// removed, so a second UTF-8 mark stays as U+FEFF.
INSTANTIATE_TEST_SUITE_P(
    DefaultsAndMarks, DecodeBody,
    testing::Values(
        DecodeCase{"no content type", std::nullopt, "中文", "中文"},
        DecodeCase{"no charset", "application/json", "中文", "中文"},
        DecodeCase{"unknown label", "text/plain; charset=no-such-thing", "中文", "中文"},
        DecodeCase{"utf-8 mark over the label", "text/plain; charset=gbk", "\xEF\xBB\xBF中文", "中文"},
        DecodeCase{"utf-16le mark", "text/plain", std::string("\xFF\xFE\x2D\x4E", 4), "中"},
        DecodeCase{"utf-16be mark", "text/plain; charset=utf-8", std::string("\xFE\xFF\x4E\x2D", 4), "中"},
        DecodeCase{"a mark is removed once", std::nullopt, "\xEF\xBB\xBF\xEF\xBB\xBF", "\uFEFF"}));

// Overlong, surrogate and above-U+10FFFF sequences give one U+FFFD per byte, while a sequence cut
// short gives one for the whole. An ASCII byte that breaks a multi-byte sequence is kept as
// itself, and a trailing odd byte of UTF-16 becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Malformed, DecodeBody,
    testing::Values(
        DecodeCase{"utf-8 stray byte", std::nullopt, "a\xFF" "b", "a\uFFFD" "b"},
        DecodeCase{"utf-8 cut short at the end", std::nullopt, "a\xE4\xB8", "a\uFFFD"},
        DecodeCase{"utf-8 cut short before ascii", std::nullopt, "\xE4\xB8z", "\uFFFDz"},
        DecodeCase{"utf-8 overlong", std::nullopt, "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"utf-8 surrogate", std::nullopt, "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"utf-8 above U+10FFFF", std::nullopt, "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"utf-8 four bytes", std::nullopt, "\xF0\x9F\x98\x80", "\U0001F600"},
        DecodeCase{"gbk bad trail byte keeps the ascii", "text/plain; charset=gbk", "\xD6 \xCE\xC4", "\uFFFD 文"},
        DecodeCase{"gbk cut short", "text/plain; charset=gbk", "\xCE\xC4\xD6", "文\uFFFD"},
        DecodeCase{"big5 bad lead byte", "text/plain; charset=big5", "\xFF\xA4\xA4", "\uFFFD中"},
        DecodeCase{"utf-16le lone surrogate", "text/plain; charset=utf-16le", std::string("\x00\xD8\x61\x00", 4),
                   "\uFFFDa"},
        DecodeCase{"utf-16le odd length", "text/plain; charset=utf-16le", std::string("\x61\x00\x62", 3), "a\uFFFD"}));

}  // namespace
}  // namespace nuvracli::http
