// Decoding text that arrives in parts to UTF-8, as if it had come whole: a sequence cut between
// two parts is finished from the next one, and each malformed sequence becomes U+FFFD as the
// WHATWG Encoding standard says. Legacy encodings go through glibc's iconv.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "http/charset.h"
#include "http/text_pieces.h"

namespace nuvracli::http {

// The standard's UTF-8 decoder between two bytes: how far the sequence begun has come.
class Utf8Reading {
public:
    // Reads `bytes`, which follow those read before: `out.code_point(c)` for each code point,
    // `out.malformed()` for each maximal invalid subpart.
    template <class Out>
    void read(std::string_view bytes, Out& out);

    // After the last byte: a sequence begun and not finished is malformed.
    template <class Out>
    void finish(Out& out);

private:
    struct Sequence {
        char32_t code_point = 0;  // of the bytes seen so far
        int needed = 0;           // its continuation bytes, 0 between sequences
        int seen = 0;
        unsigned char lower = 0x80;  // the range of the next continuation byte
        unsigned char upper = 0xBF;
    };
    Sequence sequence_;
};

class TextDecoder {
public:
    // An encoding that iconv cannot open is read as UTF-8.
    explicit TextDecoder(const Encoding& encoding);
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;
    ~TextDecoder();

    // Appends to `text` what `bytes`, the part after those given so far, make.
    void decode(std::string_view bytes, std::string& text);

    // After the last part: appends what is left, one U+FFFD for a sequence left unfinished.
    void finish(std::string& text);

private:
    void decode_with_iconv(std::string_view bytes, std::string& text);
    void convert(std::string_view& bytes, std::string& text);
    void flush_converter(std::string& text);

    struct Converter;  // an iconv descriptor, closed with the decoder (text_decoder.cpp)

    Decoder decoder_;
    Utf8Reading utf8_;
    std::unique_ptr<Converter> converter_;  // none unless iconv decodes the encoding
    size_t code_unit_ = 1;
    std::string unfinished_;  // the bytes of a sequence that the last part cut, for iconv
    bool replaced_ = false;   // the replacement decoder has given its one U+FFFD
};

// Whether the UTF-8 decoder would give the bytes back unchanged, the pieces taken as one text.
bool is_utf8(const TextPieces& bytes);

}  // namespace nuvracli::http
