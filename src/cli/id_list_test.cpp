/*
 * Table tests for the comma-list helpers. Each text goes through parse_id_list or split_names and
 * the whole vector is compared, so order, duplicates and kept empty names all count. IdIterator is
 * stepped by hand to check that it stays exhausted. filter_online_boxes is checked by address,
 * which proves that it points into the caller's groups rather than copying them.
 */
#include "cli/id_list.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

using Ids = std::vector<int64_t>;

TEST(ParseIdList, KeepsEveryReadablePieceInOrder) {
    struct Case {
        std::string text;
        Ids ids;
    };
    // The minimum is written as -9223372036854775807 - 1 because the literal 9223372036854775808
    // does not fit in int64_t before the minus applies. One step beyond either end drops the piece
    // instead of wrapping.
    const std::vector<Case> cases = {
        {"1, 2,,3", {1, 2, 3}},
        {"+5", {5}},
        {" 7 ", {7}},
        {"-0", {0}},
        {"007", {7}},
        {"-12", {-12}},
        {"5,x,6", {5, 6}},
        {"3,3", {3, 3}},
        {"9223372036854775807", {9223372036854775807}},
        {"9223372036854775808", {}},
        {"-9223372036854775808", {-9223372036854775807 - 1}},
        {"-9223372036854775809", {}},
        // Pieces that are not one plain decimal are dropped.
        {"x", {}},
        {"1 2", {}},
        {"0x10", {}},
        {"1.5", {}},
        {"+", {}},
        {"-", {}},
        {"+-1", {}},
        {"", {}},
        {",,,", {}},
        {"1;2;3", {}},
        {"1 2 3", {}},
        {"\xef\xbc\x91", {}},  // a fullwidth digit one
        // Every Unicode white space character is trimmed, the ideographic space included.
        {"\xe3\x80\x80" "8\xe3\x80\x80", {8}},
        {"\t\n\v\f\r9\xc2\x85\xc2\xa0", {9}},
        {"\xe1\x9a\x80\xe2\x80\x80\xe2\x80\x8a" "10\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\x9f", {10}},
        // Zero width space and the Mongolian vowel separator are not white space.
        {"\xe2\x80\x8b" "11", {}},
        {"\xe1\xa0\x8e" "12", {}},
        // Malformed UTF-8 is a piece like any other.
        {"1,\xff,2,\xe3\x80", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Example: "1, 2,,3" gives the pieces "1", "2", "" and "3". The empty piece reads as no
        // number, so the result is {1, 2, 3}.
        EXPECT_EQ(parse_id_list(c.text), c.ids);
    }
}

TEST(IdIterator, GivesOneIdentifierAtATimeAndThenStaysDone) {
    // The pieces are " 4 ", "a", "", "5" and a trailing "", so only 4 and 5 come out. The repeated
    // nullopt shows that done_ keeps the iterator finished.
    IdIterator ids(" 4 ,a,,5,");
    EXPECT_EQ(ids.next(), 4);
    EXPECT_EQ(ids.next(), 5);
    EXPECT_EQ(ids.next(), std::nullopt);
    EXPECT_EQ(ids.next(), std::nullopt);
}

TEST(SplitNames, TrimsEveryPieceAndKeepsEmptyOnes) {
    // An empty text still gives one empty name, because CommaPieces returns the whole remaining
    // text as its last piece.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {" a , b ,", {"a", "b", ""}},
        {"", {""}},
        {",x", {"", "x"}},
        {"a b", {"a b"}},
        {"\xe3\x80\x80\xe6\xb8\xa9\xe5\xba\xa6\xe3\x80\x80,\t", {"\xe6\xb8\xa9\xe5\xba\xa6", ""}},
        {"x;y", {"x;y"}},
    };
    for (const auto& [text, names] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(split_names(text), names);
    }
}

TEST(FilterOnlineBoxes, KeepsOnlyOnlineBoxesInWalkOrder) {
    auto box = [](int64_t id, std::optional<int32_t> state) {
        BoxReg b;
        b.id = id;
        b.conn_state = state;
        return b;
    };
    std::vector<BoxGroupList> groups(3);
    groups[0].box_regs = {box(1, 1), box(2, 3), box(3, std::nullopt)};
    groups[1].box_regs = {};
    groups[2].box_regs = {box(4, -1), box(5, 1), box(6, 0), box(7, 1)};

    auto online = filter_online_boxes(groups);
    ASSERT_EQ(online.size(), 3u);
    // Only the boxes with state 1 are expected. The states nullopt, 3, -1 and 0 are left out, and
    // the empty middle group adds nothing.
    EXPECT_EQ(online[0], &groups[0].box_regs[0]);
    EXPECT_EQ(online[1], &groups[2].box_regs[1]);
    EXPECT_EQ(online[2], &groups[2].box_regs[3]);

    std::vector<BoxGroupList> offline(1);
    offline[0].box_regs = {box(1, 2), box(2, 4), box(3, std::nullopt)};
    EXPECT_TRUE(filter_online_boxes(offline).empty());
    EXPECT_TRUE(filter_online_boxes({}).empty());
}

}  // namespace
}  // namespace nuvracli
