#include "http/text_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace nuvracli::http {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

// Bytes that differ from their neighbours, so that a piece joined out of place or twice shows.
std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

// Each body arrives in parts of one size; the sizes lie about the pieces' own bound (4 MiB).
TEST(TextPieces, JoinsEveryByteInOrderWithTheRoomAskedFor) {
    struct Case {
        size_t size;
        size_t part;
    };
    const std::vector<Case> cases{
        {0, 1},
        {1, 1},
        {100, 7},
        {4 * kMiB - 1, 16 << 10},
        {4 * kMiB, 16 << 10},
        {4 * kMiB + 1, 16 << 10},
        {9 * kMiB + 3, 16 << 10},
        {9 * kMiB + 3, 5 * kMiB},  // one part spread over three pieces
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes in parts of " + std::to_string(c.part));
        const std::string bytes = pattern(c.size);
        TextPieces pieces;
        for (size_t at = 0; at < bytes.size(); at += c.part) ASSERT_TRUE(pieces.append(bytes.substr(at, c.part)));
        const std::string text = std::move(pieces).join(100);
        EXPECT_TRUE(text == bytes);
        EXPECT_GE(text.capacity(), bytes.size() + 100);
    }
}

// However the bytes came (appended, or whole as one piece of any length), they are handed on in
// order in parts no larger than a piece, and joined in place into one piece whose view is theirs.
TEST(TextPieces, HandsOnAndJoinsInPlaceHoweverTheBytesCame) {
    struct Case {
        size_t size;
        bool whole;
    };
    const std::vector<Case> cases{
        {0, true}, {100, true}, {4 * kMiB, true}, {9 * kMiB + 3, true}, {100, false}, {9 * kMiB + 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.whole ? " bytes whole" : " bytes appended"));
        const std::string bytes = pattern(c.size);
        auto pieces_of_bytes = [&] {
            TextPieces pieces;
            if (c.whole) {
                pieces = TextPieces(BodyBuffer(bytes));
            } else {
                EXPECT_TRUE(pieces.append(bytes));
            }
            return pieces;
        };

        std::string handed;
        size_t largest_part = 0;
        pieces_of_bytes().use_each([&](std::string_view part) {
            handed += part;
            largest_part = std::max(largest_part, part.size());
        });
        EXPECT_TRUE(handed == bytes);
        EXPECT_LE(largest_part, 4 * kMiB);

        TextPieces pieces = pieces_of_bytes();
        EXPECT_TRUE(pieces.join_in_place() == bytes);
        EXPECT_TRUE(pieces.head() == bytes) << "not one piece";
        EXPECT_TRUE(std::move(pieces).join(0) == bytes);
    }
}

}  // namespace
}  // namespace nuvracli::http
