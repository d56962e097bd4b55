#include "http/charset.h"

#include <cerrno>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <optional>

#include "http/ascii.h"

namespace nuvracli::http {

namespace {

struct EncodingLabels {
    Encoding encoding;
    std::string_view labels;  // separated by single blanks
};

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

constexpr Encoding kUtf8 = kEncodings[0].encoding;
constexpr Encoding kUtf16Be{"UTF-16BE", "UTF-16BE", Decoder::Utf16};
constexpr Encoding kUtf16Le{"UTF-16LE", "UTF-16LE", Decoder::Utf16};
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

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

const ByteOrderMark* leading_mark(std::string_view bytes) {
    for (const auto& mark : kByteOrderMarks) {
        if (bytes.starts_with(mark.bytes)) return &mark;
    }
    return nullptr;
}

bool has_label(std::string_view labels, std::string_view label) {
    while (!labels.empty()) {
        auto blank = labels.find(' ');
        if (equals_ignoring_ascii_case(labels.substr(0, blank), label)) return true;
        labels = blank == std::string_view::npos ? std::string_view{} : labels.substr(blank + 1);
    }
    return false;
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// What a UTF-8 lead byte starts: how many continuation bytes follow, and the range the first
// of them must lie in (the others lie in 0x80..0xBF). None for a byte that starts nothing.
struct Utf8Lead {
    int continuations;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
};

std::optional<Utf8Lead> utf8_lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return Utf8Lead{1};
    if (byte == 0xE0) return Utf8Lead{2, 0xA0};
    if (byte == 0xED) return Utf8Lead{2, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return Utf8Lead{2};
    if (byte == 0xF0) return Utf8Lead{3, 0x90};
    if (byte == 0xF4) return Utf8Lead{3, 0x80, 0x8F};
    if (byte >= 0xF1 && byte <= 0xF3) return Utf8Lead{3};
    return std::nullopt;
}

// Whether the UTF-8 decoder would give the bytes back unchanged.
bool is_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        auto byte = static_cast<unsigned char>(bytes[i++]);
        if (byte <= 0x7F) continue;
        auto lead = utf8_lead(byte);
        if (!lead || bytes.size() - i < static_cast<size_t>(lead->continuations)) return false;
        for (int seen = 0; seen < lead->continuations; ++seen, ++i) {
            auto next = static_cast<unsigned char>(bytes[i]);
            if (next < lead->lower || next > lead->upper) return false;
            lead->lower = 0x80;
            lead->upper = 0xBF;
        }
    }
    return true;
}

// The standard's UTF-8 decoder: each maximal invalid subpart becomes one U+FFFD.
std::string decode_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    char32_t code_point = 0;
    int needed = 0;
    int seen = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (needed == 0) {
            if (byte <= 0x7F) {
                out += static_cast<char>(byte);
            } else if (auto lead = utf8_lead(byte)) {
                needed = lead->continuations;
                lower = lead->lower;
                upper = lead->upper;
                code_point = byte & (0x7F >> (needed + 1));
            } else {
                out += kReplacementCharacter;
            }
            continue;
        }
        bool in_range = byte >= lower && byte <= upper;
        lower = 0x80;
        upper = 0xBF;
        if (!in_range) {
            needed = seen = 0;
            out += kReplacementCharacter;
            --i;  // the byte starts afresh
            continue;
        }
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++seen == needed) {
            append_utf8(out, code_point);
            needed = seen = 0;
        }
    }
    if (needed != 0) out += kReplacementCharacter;
    return out;
}

// iconv stops at a malformed sequence; we put U+FFFD in its place, step over one code unit
// and go on, so that the rest of the text survives.
std::string decode_with_iconv(std::string_view bytes, const Encoding& encoding) {
    iconv_t converter = iconv_open("UTF-8", std::string(encoding.iconv_name).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return decode_utf8(bytes);
    const size_t unit = encoding.decoder == Decoder::Utf16 ? 2 : 1;
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    std::array<char, 4096> buffer;
    while (true) {
        char* produced = buffer.data();
        size_t room = buffer.size();
        size_t result = iconv(converter, in_left == 0 ? nullptr : &in, &in_left, &produced, &room);
        int error = errno;
        out.append(buffer.data(), produced);
        if (result != static_cast<size_t>(-1)) {
            if (in_left == 0 && produced == buffer.data()) break;
            continue;
        }
        if (error == E2BIG) continue;
        out += kReplacementCharacter;
        if (error != EILSEQ) break;  // EINVAL: the input ends inside a sequence
        size_t skipped = std::min(unit, in_left);
        in += skipped;
        in_left -= skipped;
    }
    iconv_close(converter);
    return out;
}

std::string decode_user_defined(std::string_view bytes) {
    std::string out;
    for (unsigned char byte : bytes) append_utf8(out, byte < 0x80 ? char32_t{byte} : char32_t{0xF780u + byte - 0x80u});
    return out;
}

}  // namespace

std::vector<Encoding> known_encodings() {
    std::vector<Encoding> encodings;
    for (const auto& entry : kEncodings) encodings.push_back(entry.encoding);
    return encodings;
}

std::optional<Encoding> encoding_for_label(std::string_view label) {
    label = trim_ascii_whitespace(label);
    if (label.empty()) return std::nullopt;
    for (const auto& entry : kEncodings) {
        if (has_label(entry.labels, label)) return entry.encoding;
    }
    return std::nullopt;
}

std::optional<std::string> charset_parameter(std::string_view content_type) {
    size_t pos = content_type.find(';');
    while (pos != std::string_view::npos && pos < content_type.size()) {
        ++pos;  // past the ';'
        size_t name_end = content_type.find_first_of(";=", pos);
        std::string_view name = trim_ascii_whitespace(content_type.substr(pos, name_end - pos));
        if (name_end == std::string_view::npos || content_type[name_end] == ';') {
            pos = name_end;
            continue;
        }
        pos = name_end + 1;
        std::string value;
        if (pos < content_type.size() && content_type[pos] == '"') {
            for (++pos; pos < content_type.size() && content_type[pos] != '"'; ++pos) {
                if (content_type[pos] == '\\' && pos + 1 < content_type.size()) ++pos;
                value += content_type[pos];
            }
            pos = content_type.find(';', pos);
        } else {
            size_t value_end = content_type.find(';', pos);
            value = trim_ascii_whitespace(content_type.substr(pos, value_end - pos));
            pos = value_end;
        }
        if (equals_ignoring_ascii_case(name, "charset") && !value.empty()) return value;
    }
    return std::nullopt;
}

std::string decode(std::string_view bytes, const Encoding& encoding) {
    const Encoding* chosen = &encoding;
    if (const ByteOrderMark* mark = leading_mark(bytes)) {
        chosen = mark->encoding;
        bytes.remove_prefix(mark->bytes.size());
    }
    switch (chosen->decoder) {
        case Decoder::Utf8: return decode_utf8(bytes);
        case Decoder::Utf16:
        case Decoder::Iconv: return decode_with_iconv(bytes, *chosen);
        case Decoder::Replacement: return bytes.empty() ? std::string{} : std::string(kReplacementCharacter);
        case Decoder::UserDefined: return decode_user_defined(bytes);
    }
    return decode_utf8(bytes);
}

std::string decode_body(std::string bytes, std::optional<std::string_view> content_type) {
    std::optional<Encoding> named;
    if (content_type) {
        if (auto charset = charset_parameter(*content_type)) named = encoding_for_label(*charset);
    }
    const Encoding encoding = named.value_or(kUtf8);
    if (encoding.decoder == Decoder::Utf8 && !leading_mark(bytes) && is_utf8(bytes)) return bytes;
    return decode(bytes, encoding);
}

}  // namespace nuvracli::http
