/*
 * Maps charset labels to encodings and turns a response body into UTF-8 text. decode_body takes
 * the label from the Content-Type through charset_parameter and encoding_for_label, falling back
 * to UTF-8, and lets a leading byte-order mark override the label. Valid UTF-8 pieces are joined
 * as they are. Otherwise each piece goes through one TextDecoder in order, so the text grows a
 * piece at a time. kEncodings is searched from its first entry, so the first entry holding a label
 * decides it.
 */
#include "http/charset.h"

#include <array>
#include <new>
#include <optional>
#include <utility>

#include "http/ascii.h"
#include "http/text_decoder.h"

namespace nuvracli::http {

namespace {

// One encoding together with the labels that select it.
struct EncodingLabels {
    Encoding encoding;
    std::string_view labels;  // separated by single blanks
};

// Each entry holds a name, the name handed to the decoder (empty where the decoder needs none) and
// the decoder kind. Several names share one decoder name, such as ISO-8859-8 and ISO-8859-8-I.
// Labels like "iso-8859-1" and "us-ascii" resolve to windows-1252 and decode as CP1252.
constexpr std::array<EncodingLabels, 40> kEncodings{{
    {{"UTF-8", "", Decoder::Utf8}, "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {{"IBM866", "IBM866", Decoder::Iconv}, "866 cp866 csibm866 ibm866"},
    {{"ISO-8859-2", "ISO-8859-2", Decoder::Iconv},
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {{"ISO-8859-3", "ISO-8859-3", Decoder::Iconv},
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {{"ISO-8859-4", "ISO-8859-4", Decoder::Iconv},
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {{"ISO-8859-5", "ISO-8859-5", Decoder::Iconv},
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {{"ISO-8859-6", "ISO-8859-6", Decoder::Iconv},
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e "
     "iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {{"ISO-8859-7", "ISO-8859-7", Decoder::Iconv},
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 "
     "iso_8859-7 iso_8859-7:1987 sun_eu_greek"},
    {{"ISO-8859-8", "ISO-8859-8", Decoder::Iconv},
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 "
     "iso_8859-8 iso_8859-8:1988 visual"},
    {{"ISO-8859-8-I", "ISO-8859-8", Decoder::Iconv}, "csiso88598i iso-8859-8-i logical"},
    {{"ISO-8859-10", "ISO-8859-10", Decoder::Iconv},
     "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {{"ISO-8859-13", "ISO-8859-13", Decoder::Iconv}, "iso-8859-13 iso8859-13 iso885913"},
    {{"ISO-8859-14", "ISO-8859-14", Decoder::Iconv}, "iso-8859-14 iso8859-14 iso885914"},
    {{"ISO-8859-15", "ISO-8859-15", Decoder::Iconv}, "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    {{"ISO-8859-16", "ISO-8859-16", Decoder::Iconv}, "iso-8859-16"},
    {{"KOI8-R", "KOI8-R", Decoder::Iconv}, "cskoi8r koi koi8 koi8-r koi8_r"},
    {{"KOI8-U", "KOI8-U", Decoder::Iconv}, "koi8-ru koi8-u"},
    {{"macintosh", "MACINTOSH", Decoder::Iconv}, "csmacintosh mac macintosh x-mac-roman"},
    {{"windows-874", "CP874", Decoder::Iconv}, "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {{"windows-1250", "CP1250", Decoder::Iconv}, "cp1250 windows-1250 x-cp1250"},
    {{"windows-1251", "CP1251", Decoder::Iconv}, "cp1251 windows-1251 x-cp1251"},
    {{"windows-1252", "CP1252", Decoder::Iconv},
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 "
     "iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {{"windows-1253", "CP1253", Decoder::Iconv}, "cp1253 windows-1253 x-cp1253"},
    {{"windows-1254", "CP1254", Decoder::Iconv},
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 "
     "windows-1254 x-cp1254"},
    {{"windows-1255", "CP1255", Decoder::Iconv}, "cp1255 windows-1255 x-cp1255"},
    {{"windows-1256", "CP1256", Decoder::Iconv}, "cp1256 windows-1256 x-cp1256"},
    {{"windows-1257", "CP1257", Decoder::Iconv}, "cp1257 windows-1257 x-cp1257"},
    {{"windows-1258", "CP1258", Decoder::Iconv}, "cp1258 windows-1258 x-cp1258"},
    {{"x-mac-cyrillic", "MAC-CYRILLIC", Decoder::Iconv}, "x-mac-cyrillic x-mac-ukrainian"},
    // The standard decodes GBK with its gb18030 decoder.
    {{"GBK", "GB18030", Decoder::Iconv},
     "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    {{"gb18030", "GB18030", Decoder::Iconv}, "gb18030"},
    // The standard's Big5 includes the Hong Kong extensions.
    {{"Big5", "BIG5-HKSCS", Decoder::Iconv}, "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {{"EUC-JP", "EUC-JP", Decoder::Iconv}, "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {{"ISO-2022-JP", "ISO-2022-JP", Decoder::Iconv}, "csiso2022jp iso-2022-jp"},
    // The standard's Shift_JIS and EUC-KR are the Windows code pages 932 and 949.
    {{"Shift_JIS", "CP932", Decoder::Iconv}, "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    {{"EUC-KR", "CP949", Decoder::Iconv},
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949"},
    {{"replacement", "", Decoder::Replacement},
     "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement"},
    {{"UTF-16BE", "UTF-16BE", Decoder::Utf16}, "unicodefffe utf-16be"},
    {{"UTF-16LE", "UTF-16LE", Decoder::Utf16},
     "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
    {{"x-user-defined", "", Decoder::UserDefined}, "x-user-defined"},
}};

// Taken from the table, so a UTF-8 mark, a missing charset and the "utf-8" label all give the same
// encoding.
constexpr Encoding kUtf8 = kEncodings[0].encoding;
constexpr Encoding kUtf16Be{"UTF-16BE", "UTF-16BE", Decoder::Utf16};
constexpr Encoding kUtf16Le{"UTF-16LE", "UTF-16LE", Decoder::Utf16};

// A byte-order mark decides the encoding over any label.
struct ByteOrderMark {
    std::string_view bytes;
    const Encoding* encoding;
};
constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", &kUtf8},
    {"\xFE\xFF", &kUtf16Be},
    {"\xFF\xFE", &kUtf16Le},
};

// Looks only at the bytes it is given, which in decode_body is the first piece. The result points
// into kByteOrderMarks, which lives for the whole program.
const ByteOrderMark* leading_mark(std::string_view bytes) {
    for (const auto& mark : kByteOrderMarks) {
        if (bytes.starts_with(mark.bytes)) return &mark;
    }
    return nullptr;
}

// Splits at each blank and compares whole labels without regard to ASCII case: "UTF8" matches
// "utf8", but "utf" matches nothing. Once no blank is left, the rest is the last label.
bool has_label(std::string_view labels, std::string_view label) {
    while (!labels.empty()) {
        auto blank = labels.find(' ');
        if (equals_ignoring_ascii_case(labels.substr(0, blank), label)) return true;
        labels = blank == std::string_view::npos ? std::string_view{} : labels.substr(blank + 1);
    }
    return false;
}

// The encoding that a Content-Type's charset names; UTF-8 when it names none we know.
Encoding labelled_encoding(std::optional<std::string_view> content_type) {
    // No header, no charset parameter and an unknown label all come back as UTF-8.
    if (!content_type) return kUtf8;
    auto charset = charset_parameter(*content_type);
    if (!charset) return kUtf8;
    return encoding_for_label(*charset).value_or(kUtf8);
}

}  // namespace

std::vector<Encoding> known_encodings() {
    std::vector<Encoding> encodings;
    for (const auto& entry : kEncodings) encodings.push_back(entry.encoding);
    return encodings;
}

std::optional<Encoding> encoding_for_label(std::string_view label) {
    // Surrounding ASCII white space is dropped first, so " Latin1 " still finds windows-1252.
    label = trim_ascii_whitespace(label);
    if (label.empty()) return std::nullopt;
    for (const auto& entry : kEncodings) {
        if (has_label(entry.labels, label)) return entry.encoding;
    }
    return std::nullopt;
}

std::optional<std::string> charset_parameter(std::string_view content_type) {
    // Parameters start after the first ';'; the media type before it is never read.
    size_t pos = content_type.find(';');
    while (pos != std::string_view::npos && pos < content_type.size()) {
        ++pos;  // past the ';'
        size_t name_end = content_type.find_first_of(";=", pos);
        std::string_view name = trim_ascii_whitespace(content_type.substr(pos, name_end - pos));
        // A parameter without "=" is skipped, whatever its name.
        if (name_end == std::string_view::npos || content_type[name_end] == ';') {
            pos = name_end;
            continue;
        }
        pos = name_end + 1;
        std::string value;
        // A value counts as quoted only when '"' directly follows '='. A backslash takes the next
        // character literally, and an unclosed quote runs to the end.
        if (pos < content_type.size() && content_type[pos] == '"') {
            for (++pos; pos < content_type.size() && content_type[pos] != '"'; ++pos) {
                if (content_type[pos] == '\\' && pos + 1 < content_type.size()) ++pos;
                value += content_type[pos];
            }
            // Anything after the closing quote up to the next ';' is ignored.
            pos = content_type.find(';', pos);
        } else {
            size_t value_end = content_type.find(';', pos);
            value = trim_ascii_whitespace(content_type.substr(pos, value_end - pos));
            pos = value_end;
        }
        // The first charset with a non-empty value wins, so an empty one lets a later one count.
        // For `text/html; Charset="utf-8"` this returns "utf-8".
        if (equals_ignoring_ascii_case(name, "charset") && !value.empty()) return value;
    }
    return std::nullopt;
}

std::string decode_body(TextPieces bytes, std::optional<std::string_view> content_type, size_t room) {
    const Encoding named = labelled_encoding(content_type);
    const ByteOrderMark* mark = leading_mark(bytes.head());
    // Fast path: the label means UTF-8, there is no mark and the bytes are valid, so the pieces
    // are joined unchanged with `room` before them.
    if (named.decoder == Decoder::Utf8 && !mark && is_utf8(bytes)) return std::move(bytes).join(room);
    // A mark overrides the label, so a body starting with the UTF-16LE mark but labelled latin1
    // decodes as UTF-16LE.
    TextDecoder decoder(mark ? *mark->encoding : named);
    size_t mark_left = mark ? mark->bytes.size() : 0;  // all in the first piece
    TextPieces text;
    std::string part;  // the text of one piece, on its way into `text`
    auto keep_part = [&] {
        if (!text.append(part)) throw std::bad_alloc();
        part.clear();
    };
    std::move(bytes).use_each([&](std::string_view piece) {
        // std::exchange gives the mark's length to the first piece only and leaves 0 for the rest,
        // so the mark never reaches the text.
        decoder.decode(piece.substr(std::exchange(mark_left, 0)), part);
        // Each piece's decoded text moves into `text` and `part` is cleared, so `part` holds at
        // most one piece's output.
        keep_part();
    });
    // Flushes whatever the decoder still holds after the last piece; that output is kept like any
    // piece's.
    decoder.finish(part);
    keep_part();
    // Joined with `room` reserved before the text, as on the fast path.
    return std::move(text).join(room);
}

}  // namespace nuvracli::http
