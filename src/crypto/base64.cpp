#include "crypto/base64.h"

#include <algorithm>
#include <array>
#include <optional>

namespace nuvracli {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> make_symbol_values() {
    std::array<std::uint8_t, 256> values{};
    values.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return values;
}

constexpr std::array<std::uint8_t, 256> kSymbolValues = make_symbol_values();

std::uint8_t symbol_value(char symbol) { return kSymbolValues[static_cast<unsigned char>(symbol)]; }

// "Invalid symbol 10, offset 8." or "Invalid last symbol 66, offset 38.": the byte and where it stands.
std::unexpected<CliError> invalid_symbol(std::string_view which, std::string_view text, std::size_t offset) {
    return fail(fmt::format("Invalid {} {}, offset {}.", which, static_cast<unsigned char>(text[offset]), offset));
}

// A character outside the alphabet and "=" is named first (a line break, say), then an "="
// that stands before the end padding.
std::optional<std::size_t> first_invalid_symbol(std::string_view text, std::size_t data_size) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kPad && symbol_value(text[i]) == kNotInAlphabet) return i;
    }
    if (std::size_t pad = text.find(kPad); pad < data_size) return pad;
    return std::nullopt;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (count > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (count > 2) group |= bytes[i + 2];
        for (std::size_t k = 0; k < 4; ++k) {
            out.push_back(k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : kPad);
        }
    }
    return out;
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    // The symbols before the end padding (none for an all-padding text: npos + 1 wraps to 0).
    std::string_view data = text.substr(0, text.find_last_not_of(kPad) + 1);
    if (auto invalid = first_invalid_symbol(text, data.size())) return invalid_symbol("symbol", text, *invalid);
    std::size_t padding = text.size() - data.size();
    std::size_t tail = data.size() % 4;
    // A tail of one symbol cannot hold a byte; two or three symbols need exactly 2 or 1 "=".
    if (tail == 1) return fail("Invalid input length");
    if (padding != (tail == 0 ? 0 : 4 - tail)) return fail("Invalid padding");

    std::vector<std::uint8_t> bytes;
    bytes.reserve(data.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (char symbol : data) {
        bits = (bits << 6) | symbol_value(symbol);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bit_count));
            bits &= (1u << bit_count) - 1;
        }
    }
    // Left-over bits beyond the data must be zero, or two texts would decode to the same bytes.
    if (bits != 0) return invalid_symbol("last symbol", text, data.size() - 1);
    return bytes;
}

}  // namespace nuvracli
