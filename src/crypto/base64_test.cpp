/*
 * Checks base64_encode and base64_decode against fixed pairs of plain and encoded text. It also
 * round-trips prefixes of a byte sequence and checks a table of non-canonical texts that
 * base64_decode must refuse, each with its exact error message.
 */
#include "crypto/base64.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // Plain lengths 0 to 6 cover each padding case: one byte left over gives two "=", two bytes
    // give one "=", and a full group of three gives none. The last pair reaches the "+" and "/"
    // symbols.
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
        auto decoded = base64_decode(encoded);
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(*decoded, bytes_of(plain));
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<std::uint8_t> all;
    for (int value = 0; value < 256; ++value) all.push_back(static_cast<std::uint8_t>(value));
    // The sizes run 0, 37, 74, 111, 148, 185 and 222, whose remainders modulo 3 are 0, 1 and 2, so
    // every padding length is round-tripped.
    for (std::size_t size = 0; size <= all.size(); size += 37) {
        std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(base64_decode(base64_encode(part)), part);
    }
}

struct RejectCase {
    const char* name;
    std::string_view text;
    const char* error;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class Base64Rejects : public testing::TestWithParam<RejectCase> {};

TEST_P(Base64Rejects, NonCanonicalText) {
    auto decoded = base64_decode(GetParam().text);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message, GetParam().error);
}

// The last lambda turns each case's name into its test's name. Offsets count from the start of the
// decoded text, so the line feed in "Zm9vYmFy\nZm9v" is reported at offset 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Rejects,
    testing::Values(RejectCase{"LineBreak", "Zm9vYmFy\nZm9v", "Invalid symbol 10, offset 8."},
                    RejectCase{"TrailingLineBreak", "Zm9v\n", "Invalid symbol 10, offset 4."},
                    RejectCase{"Blank", "Zm9v YmFy", "Invalid symbol 32, offset 4."},
                    RejectCase{"UrlSafeAlphabet", "-_8=", "Invalid symbol 45, offset 0."},
                    RejectCase{"PaddingInside", "Zg==Zm9v", "Invalid symbol 61, offset 2."},
                    RejectCase{"PaddingRemoved", "Zm9vYg", "Invalid padding"},
                    RejectCase{"PaddingShort", "Zm9vYg=", "Invalid padding"},
                    RejectCase{"PaddingExtra", "Zm8==", "Invalid padding"},
                    RejectCase{"OnlyPadding", "====", "Invalid padding"},
                    RejectCase{"LoneSymbol", "Zm9vY===", "Invalid input length"},
                    RejectCase{"UnusedBitsOfOneByte", "Zh==", "Invalid last symbol 104, offset 1."},
                    RejectCase{"UnusedBitsOfTwoBytes", "Zm9=", "Invalid last symbol 57, offset 2."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvracli
