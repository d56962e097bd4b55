#include "http/text_decoder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <iconv.h>

#include <algorithm>
#include <array>

namespace nuvracli::http {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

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

// What a byte starts as the lead of a UTF-8 sequence: how many continuation bytes follow (none
// for a byte that starts nothing, ASCII apart), and the range the first of them must lie in (the
// others lie in 0x80..0xBF).
struct Utf8Lead {
    int continuations = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
};

constexpr Utf8Lead utf8_lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {1};
    if (byte == 0xE0) return {2, 0xA0};
    if (byte == 0xED) return {2, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {2};
    if (byte == 0xF0) return {3, 0x90};
    if (byte == 0xF4) return {3, 0x80, 0x8F};
    if (byte >= 0xF1 && byte <= 0xF3) return {3};
    return {};
}

// Looked up rather than worked out in the loop that reads every byte of a long text.
constexpr auto kUtf8Leads = [] {
    std::array<Utf8Lead, 256> leads{};
    for (size_t byte = 0; byte < leads.size(); ++byte) leads[byte] = utf8_lead(static_cast<unsigned char>(byte));
    return leads;
}();

// Where the run of ASCII bytes that starts at `from` ends: most text is such runs, so they are
// looked through a word at a time.
size_t end_of_ascii(std::string_view bytes, size_t from) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    while (bytes.size() - from >= sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + from, sizeof word);
        if (word & kHighBits) break;
        from += sizeof word;
    }
    while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) <= 0x7F) ++from;
    return from;
}

// What the UTF-8 decoder reads, as text.
struct TextOut {
    std::string& text;
    void ascii(std::string_view run) { text.append(run); }
    void code_point(char32_t code_point) { append_utf8(text, code_point); }
    void malformed() { text += kReplacementCharacter; }
};

// What the UTF-8 decoder reads, only as far as whether any of it was malformed.
struct CheckOut {
    bool any_malformed = false;
    void ascii(std::string_view) {}
    void code_point(char32_t) {}
    void malformed() { any_malformed = true; }
};

}  // namespace

// The state is worked on in a copy of its own, which the compiler can keep in registers while
// the text is written.
template <class Out>
void Utf8Reading::read(std::string_view bytes, Out& out) {
    Sequence sequence = sequence_;
    for (size_t i = 0; i < bytes.size();) {
        if (sequence.needed == 0) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte <= 0x7F) {
                const size_t end = end_of_ascii(bytes, i);
                out.ascii(bytes.substr(i, end - i));
                i = end;
                continue;
            }
            ++i;
            const Utf8Lead& lead = kUtf8Leads[byte];
            if (lead.continuations == 0) {
                out.malformed();
                continue;
            }
            sequence = {static_cast<char32_t>(byte & (0x7F >> (lead.continuations + 1))), lead.continuations, 0,
                        lead.lower, lead.upper};
        }
        // The sequence's continuation bytes, as far as this part holds them.
        while (i < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte < sequence.lower || byte > sequence.upper) {
                sequence = {};
                out.malformed();
                break;  // the same byte is read again, as the start of what follows
            }
            ++i;
            sequence.lower = 0x80;
            sequence.upper = 0xBF;
            sequence.code_point = (sequence.code_point << 6) | (byte & 0x3F);
            if (++sequence.seen == sequence.needed) {
                out.code_point(sequence.code_point);
                sequence = {};
                break;
            }
        }
    }
    sequence_ = sequence;
}

template <class Out>
void Utf8Reading::finish(Out& out) {
    if (sequence_.needed != 0) out.malformed();
    sequence_ = {};
}

struct TextDecoder::Converter {
    iconv_t descriptor = kNoConverter;
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (descriptor != kNoConverter) iconv_close(descriptor);
    }
};

TextDecoder::TextDecoder(const Encoding& encoding) : decoder_(encoding.decoder) {
    if (decoder_ != Decoder::Utf16 && decoder_ != Decoder::Iconv) return;
    converter_ = std::make_unique<Converter>();
    converter_->descriptor = iconv_open("UTF-8", std::string(encoding.iconv_name).c_str());
    if (converter_->descriptor == kNoConverter) {
        converter_.reset();
        decoder_ = Decoder::Utf8;
    }
    code_unit_ = decoder_ == Decoder::Utf16 ? 2 : 1;
}

TextDecoder::~TextDecoder() = default;

void TextDecoder::decode(std::string_view bytes, std::string& text) {
    switch (decoder_) {
        case Decoder::Utf8: {
            TextOut out{text};
            utf8_.read(bytes, out);
            return;
        }
        case Decoder::Utf16:
        case Decoder::Iconv: decode_with_iconv(bytes, text); return;
        case Decoder::Replacement:
            // Any input at all is one U+FFFD.
            if (!bytes.empty() && !replaced_) {
                text += kReplacementCharacter;
                replaced_ = true;
            }
            return;
        case Decoder::UserDefined:
            for (unsigned char byte : bytes) {
                append_utf8(text, byte < 0x80 ? char32_t{byte} : char32_t{0xF780u + byte - 0x80u});
            }
            return;
    }
}

void TextDecoder::finish(std::string& text) {
    if (decoder_ == Decoder::Utf8) {
        TextOut out{text};
        utf8_.finish(out);
    } else if (converter_) {
        flush_converter(text);
        if (!unfinished_.empty()) text += kReplacementCharacter;
        unfinished_.clear();
    }
}

// A sequence that the last part cut is finished from this part's first bytes, one at a time
// (it is a few bytes long); then the rest goes through whole.
void TextDecoder::decode_with_iconv(std::string_view bytes, std::string& text) {
    while (!unfinished_.empty() && !bytes.empty()) {
        unfinished_ += bytes.front();
        bytes.remove_prefix(1);
        std::string_view rest = unfinished_;
        convert(rest, text);
        unfinished_.erase(0, unfinished_.size() - rest.size());
    }
    if (!unfinished_.empty()) return;
    convert(bytes, text);
    unfinished_ = bytes;
}

// iconv stops at a malformed sequence; we put U+FFFD in its place, step over one code unit and
// go on, so that the rest of the text survives. What is left in `bytes` is a sequence that they
// end inside of.
void TextDecoder::convert(std::string_view& bytes, std::string& text) {
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    std::array<char, 4096> buffer;
    while (in_left > 0) {
        char* produced = buffer.data();
        size_t room = buffer.size();
        const size_t result = iconv(converter_->descriptor, &in, &in_left, &produced, &room);
        const int error = errno;
        text.append(buffer.data(), produced);
        if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
        if (error == EINVAL) break;
        text += kReplacementCharacter;
        const size_t skipped = std::min(code_unit_, in_left);
        in += skipped;
        in_left -= skipped;
    }
    bytes = {in, in_left};
}

// What the converter still holds back, and the return to its initial state.
void TextDecoder::flush_converter(std::string& text) {
    std::array<char, 4096> buffer;
    while (true) {
        char* produced = buffer.data();
        size_t room = buffer.size();
        const size_t result = iconv(converter_->descriptor, nullptr, nullptr, &produced, &room);
        const int error = errno;
        text.append(buffer.data(), produced);
        if (result != static_cast<size_t>(-1) || error != E2BIG) return;
    }
}

bool is_utf8(const TextPieces& bytes) {
    Utf8Reading reading;
    CheckOut out;
    bytes.see_each([&](std::string_view piece) { reading.read(piece, out); });
    reading.finish(out);
    return !out.any_malformed;
}

}  // namespace nuvracli::http
