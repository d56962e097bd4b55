/*
 * Tests the JSON writer by comparing paths that must agree. Parsed trees are written compact and
 * must read back as the same tree. Checked raw text is copied through `raw` and `raw_elements` and
 * must match what writing the parsed tree gives. Views that break off must give what was read
 * before the break. Member-name lead-ins are checked at every depth and length, and float
 * formatting is checked directly.
 */
#include "json/writer.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/reader.h"

namespace nuvracli::json {
namespace {

// An input text and the exact compact text its parsed tree must give.
struct RoundTrip {
    std::string input;
    std::string compact;
};

TEST(WriterRoundTrip, ReadValuesComeBackInCompactForm) {
    const std::vector<RoundTrip> cases = {
        {R"({"b": 1, "a": [true, false, null]})", R"({"a":[true,false,null],"b":1})"},
        {R"({"k": 1, "k": 2})", R"({"k":2})"},
        {R"("\u0001\u001F\"\\\/\b\f\n\r\t\u007f")", R"("\u0001\u001f\"\\/\b\f\n\r\t)" "\x7f\""},
        {"\"\xe4\xb8\xad\xe6\x96\x87 \\u00e9 \\ud83d\\ude00\"", "\"\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9 \xf0\x9f\x98\x80\""},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551616", "1.8446744073709552e19"},
        {"0", "0"},
        {"39", "39"},
        {"39.0", "39.0"},
        {"0.1", "0.1"},
        {"12.50", "12.5"},
        {"-1.5", "-1.5"},
        {"123.456", "123.456"},
        {"1000000000000000.0", "1000000000000000.0"},
        {"9999999999999998.0", "9999999999999998.0"},
        {"1e16", "1e16"},
        {"1.234e16", "1.234e16"},
        {"0.00001", "0.00001"},
        {"0.0001234", "0.0001234"},
        {"1e-6", "1e-6"},
        {"1.5e-7", "1.5e-7"},
        {"1e300", "1e300"},
        {"5e-324", "5e-324"},
        {"-0", "-0.0"},
        {"-0.0", "-0.0"},
        {"[]", "[]"},
        {"{}", "{}"},
        {R"([{}, [], [[]], {"x": {}}])", R"([{},[],[[]],{"x":{}}])"},
    };
    // Each case checks three things: the compact text, that it parses back to an equal tree
    // (Value's defaulted ==), and that writing it again gives the same text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto parsed = parse(c.input);
        ASSERT_TRUE(parsed) << parsed.error().text();
        std::string compact = to_compact(*parsed);
        EXPECT_EQ(compact, c.compact);
        auto again = parse(compact);
        ASSERT_TRUE(again) << again.error().text();
        EXPECT_EQ(*again, *parsed);
        EXPECT_EQ(to_compact(*again), compact);
    }
}

// A value written from its checked text must come out as the tree it reads as, in both styles and
// at any depth of the enclosing output.
TEST(WriterRaw, WritesTheTextAsTheTreeItReadsAs) {
    // Sixty levels of an object holding an array make 120 frames, plus the test's enclosing array.
    // Pretty indentation therefore passes kIndentLevels (64), and newline_indent must add the
    // extra blanks itself.
    std::string deep;
    for (int i = 0; i < 60; ++i) deep += R"({"z": [1, )";
    deep += "{}";
    for (int i = 0; i < 60; ++i) deep += "]}";
    // The numbers straddle the copy limits of is_written_number. "999999999999999999" has 18
    // digits and is copied; "1000000000000000000" has 19 and is read again. "12345678901234.5" has
    // 15 significant digits; "123456789012345.5" has 16. "0.00001" has four leading zeros;
    // "0.000001" has five.
    const std::vector<std::string> inputs = {
        R"({"b": 1, "a": 2, "c": 3})",
        R"({"k": 1, "k": [2], "k": {"z": 0, "y": 1}})",
        R"({"b": 1, "\u0062": 2, "a": {"b": 3, "b": 4, "a": 5}})",
        R"({"\u00e9": 1, "e": 2, "Z": 3, "": 4, "a\u0000b": 5, "a": 6})",
        R"({"\ud83d\ude00": "\ud83d\ude00", "\u4e2d": "\n"})",
        R"("\u0001\u001F\"\\\/\b\f\n\r\t\u007f")",
        "\"\xe4\xb8\xad\xe6\x96\x87 \\u00e9\"",
        "-0", "-0.0", "0", "1E2", "1e+2", "12.50", "2.5e-3", "1e16", "1e-7", "5e-324", "1e-400",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
        "123456789012345678901234567890",
        "21.37", "-0.5", "0.1", "39.0", "100.25", "0.00001", "0.000012", "0.000001", "0.0001234",
        "12345678901234.5", "123456789012345.5", "0.123456789012345", "0.30000000000000004",
        "999999999999999999", "1000000000000000000", "-999999999999999999", "\"plain\"", "\"\"",
        "true", "false", "null", "[]", "{}",
        R"([{}, [], [[]], {"x": {}}, [{"y": []}]])",
        R"( [ 1 , { "b" : null , "a" : [ true ] } ] )",
        std::string(127, '[') + std::string(127, ']'),
        deep,
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input);
        auto tree = parse(input);
        ASSERT_TRUE(tree) << tree.error().text();
        Reader r(input);
        auto raw = r.read_raw();
        ASSERT_TRUE(raw) << raw.error().text();
        for (auto style : {Writer::Style::Pretty, Writer::Style::Compact}) {
            Writer from_tree(style);
            Writer from_text(style);
            // Both values sit inside an array and are followed by i64(1). This checks that the raw
            // path places commas and indentation like the tree path when it is not at the top
            // level.
            for (Writer* w : {&from_tree, &from_text}) w->begin_array();
            from_tree.value(*tree);
            from_text.raw(*raw);
            from_tree.i64(1);
            from_text.i64(1);
            for (Writer* w : {&from_tree, &from_text}) w->end_array();
            EXPECT_EQ(from_text.text(), from_tree.text());
        }
    }
}

// Numbers are copied as they stand when that is their written form: every digit count, point
// place, leading zero run and sign must come out as the value read and written again.
TEST(WriterRaw, NumbersComeOutInTheWrittenFormWhereverThePointStands) {
    // Every count from 1 to 19 digits and every point place is tried. The counts pass the 15-digit
    // and 18-digit limits, and ten digits ends in "0". For example, count 2 gives "0.12", "1.2"
    // and "12".
    const std::string digits = "1234567890123456789";
    for (size_t count = 1; count <= digits.size(); ++count) {
        for (size_t point = 0; point <= count; ++point) {
            // Runs of four and five zeros after "0." straddle the `zeros < 5` test. For example,
            // "0.000012" has fraction "000012", with its first nonzero digit at 4, so it is
            // copied; one more zero sends it to be read again.
            for (std::string_view zeros : {"", "0", "0000", "00000"}) {
                for (std::string_view sign : {"", "-"}) {
                    std::string mantissa = digits.substr(0, count);
                    std::string text = point == count ? mantissa : mantissa.substr(0, point) + "." + mantissa.substr(point);
                    if (point == 0) text = "0." + std::string(zeros) + mantissa;
                    else if (!zeros.empty()) continue;
                    text = std::string(sign) + text;
                    SCOPED_TRACE(text);
                    auto tree = parse(text);
                    ASSERT_TRUE(tree) << tree.error().text();
                    Writer from_tree(Writer::Style::Compact);
                    Writer from_text(Writer::Style::Compact);
                    from_tree.value(*tree);
                    from_text.raw(RawValue{text});
                    EXPECT_EQ(from_text.text(), from_tree.text());
                }
            }
        }
    }
}

// A list already in the compact written form is copied as it stands; any other is written
// element by element. Both must give what the elements' trees give.
TEST(WriterRaw, ElementsComeOutAsTheirTreesWhetherCopiedOrWritten) {
    // Lists that pass is_written_form_list are copied and the rest are written element by element.
    // The written-form lists include strings holding "x,y" and "[{", which append_written_elements
    // must skip. The failing lists include white space, escapes, keys out of order or repeated
    // ("a" then "a" is not strictly ascending), "-0", "1E2", "1.50" and 21 levels of nesting, past
    // kMaxDepth.
    const std::vector<std::string> lists = {
        "[]", "[1]", "[1,2]", R"([21.37,-433,"run",null,false,{"q":0,"unit":"kPa"}])",
        R"([[1,2],{"a":[3,{"b":4}]},"x,y","[{"])", R"([{"a":{},"b":[]},{}])", R"([{"a":true,"b":null}])",
        R"([{"b":1,"a":2}])", R"([{"a":1,"a":2}])", R"([{"a":{"d":1,"c":2}}])", R"([{"a":1,"ab":2}])",
        R"([{"ab":1,"a":2}])", R"([{"":1,"a":2}])", "[{\"\xc3\xa9\":1,\"z\":2}]", R"([1, 2])", "[ 1]",
        R"(["a\nb"])", R"(["\u0041"])", "[-0]", "[1E2]", "[0.000001]", "[39.0]", "[1.50]",
        "[18446744073709551616]", "[-1.5e-3]", "[0.0,-0.0,120.0]", "[123456789012345.0]", "[1234567890123456.0]",
        R"([true,false,null,[false],{"a":true,"b":null}])", R"(["q\"",1])",
        "[" + std::string(20, '[') + std::string(20, ']') + "]",
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list);
        auto tree = parse(list);
        ASSERT_TRUE(tree) << tree.error().text();
        std::string expected;
        // The expected text is each element's tree written compact, joined by the same ", "
        // separator.
        for (const auto& element : tree->as<Array>()) {
            if (!expected.empty()) expected += ", ";
            expected += to_compact(element);
        }
        Writer w(Writer::Style::Compact);
        w.raw_elements(RawList{list}, ", ");
        EXPECT_EQ(w.text(), expected);
    }
}

TEST(WriterRaw, WritesTheElementsOfAListApart) {
    // Here "-0" inside an object is not in written form, so the first list goes the general path
    // and comes out as "-0.0" with its keys sorted. An empty list writes nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([1, {"b": [2, 3], "a": -0}, "x,y", []])", R"(1, {"a":-0.0,"b":[2,3]}, "x,y", [])"},
        {R"([null])", "null"},
        {"[]", ""},
    };
    for (const auto& [list, text] : cases) {
        SCOPED_TRACE(list);
        Writer w(Writer::Style::Compact);
        w.raw_elements(RawList{list}, ", ");
        EXPECT_EQ(w.text(), text);
    }
}

// Views built by hand that break off inside a string, an escape or a number, or close more than
// they open. Each path writes what it read up to the break, and reads no further than the view:
// each lies in a heap block of exactly its size, so that the sanitizers catch a read past its end.
struct BrokenView {
    // The view handed to both raw calls.
    std::string text;
    // raw_elements appends the separator before it tries the next element, so a break inside the
    // second element still leaves "1, ".
    std::string elements;  // in either style
    std::string compact;
    std::string pretty;
};

TEST(WriterRaw, ViewsThatBreakOffAreReadNoFurtherThanTheirEnd) {
    // raw still closes its array after a failed element, so "[1,\"ab" gives "[1]". "[1]]" fails
    // is_written_form_list at the early "]", and the general path stops after 1.
    const std::vector<BrokenView> views = {
        {R"(["abc])", "", "[]", "[]"},
        {R"([1,"ab)", "1, ", "[1]", "[\n  1\n]"},
        {R"([1,"a\)", "1, ", "[1]", "[\n  1\n]"},
        {R"(["a\])", "", "[]", "[]"},
        {R"([1,"\u00)", "1, ", "[1]", "[\n  1\n]"},
        {R"([{"a":"b)", "{}", "[{}]", "[\n  {}\n]"},
        {"[12", "12", "[12]", "[\n  12\n]"},
        {"[1,-", "1, ", "[1]", "[\n  1\n]"},
        {"[1,2.", "1, ", "[1]", "[\n  1\n]"},
        {"[},{}]", "", "[]", "[]"},
        {"[1]]", "1", "[1]", "[\n  1\n]"},
        {"[", "", "[]", "[]"},
        {"", "", "", ""},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.text);
        const std::vector<char> bytes(view.text.begin(), view.text.end());
        // The view comes from the vector, not the string, because a std::string keeps a terminator
        // past its end that would hide an overread.
        const std::string_view text(bytes.data(), bytes.size());
        for (auto style : {Writer::Style::Compact, Writer::Style::Pretty}) {
            Writer elements(style);
            elements.raw_elements(RawList{text}, ", ");
            EXPECT_EQ(elements.text(), view.elements);
            Writer value(style);
            value.raw(RawValue{text});
            EXPECT_EQ(value.text(), style == Writer::Style::Compact ? view.compact : view.pretty);
        }
    }
}

TEST(WriterPretty, IndentsTwoBlanksPerLevel) {
    auto parsed = parse(R"({"c": [1, {"d": null, "e": "x"}], "b": {}, "a": []})");
    ASSERT_TRUE(parsed);
    // Keys come out in ascending order. Empty containers stay "[]" and "{}" because close only
    // breaks the line when its frame had members.
    EXPECT_EQ(to_pretty(*parsed),
              "{\n"
              "  \"a\": [],\n"
              "  \"b\": {},\n"
              "  \"c\": [\n"
              "    1,\n"
              "    {\n"
              "      \"d\": null,\n"
              "      \"e\": \"x\"\n"
              "    }\n"
              "  ]\n"
              "}");
    // A top-level value has no frame, so before_value writes no separator or line break.
    EXPECT_EQ(to_pretty(Value(Array{})), "[]");
    EXPECT_EQ(to_pretty(Value(Object{})), "{}");
    EXPECT_EQ(to_pretty(Value("s")), "\"s\"");
    EXPECT_EQ(to_pretty(Value(Array{Value(Array{}), Value(1)})), "[\n  [],\n  1\n]");
}

TEST(WriterPretty, WritesMembersAndElementsThroughTheStreamingCalls) {
    // Inside an object, key writes the comma, the line break and the indentation. The value after
    // it adds nothing, because before_value returns early when the innermost frame is not an
    // array.
    Writer w(Writer::Style::Pretty);
    w.begin_array();
    w.begin_object();
    w.key("id");
    w.string("7");
    w.key("n");
    w.null();
    w.key("list");
    w.begin_array();
    w.end_array();
    w.end_object();
    w.i64(-3);
    w.end_array();
    EXPECT_EQ(w.text(),
              "[\n"
              "  {\n"
              "    \"id\": \"7\",\n"
              "    \"n\": null,\n"
              "    \"list\": []\n"
              "  },\n"
              "  -3\n"
              "]");
}

// Member names of every length and depth, plain or escaped, in both styles: each object holds
// a first member and a second one, nested `depth` deep.
TEST(WriterKeys, NamesComeOutQuotedAndIndentedAtEveryDepthAndLength) {
    struct Name {
        std::string text;
        std::string quoted;
    };
    // A 64-byte name fits kShortName and takes key's one-piece path; 65 bytes and names needing
    // escapes take the general path.
    const std::vector<Name> names = {
        {"a", R"("a")"},
        {std::string(64, 'k'), "\"" + std::string(64, 'k') + "\""},
        {std::string(65, 'k'), "\"" + std::string(65, 'k') + "\""},
        {"q\"x\n", R"("q\"x\n")"},
        {"\xc3\xa9", "\"\xc3\xa9\""},
        {"", R"("")"},
    };
    for (const auto& name : names) {
        // At depth 16 the key's indent is 2 × 16 = 32, exactly kShortIndent; depth 17 gives 34 and
        // falls back to newline_indent. Depth 70 passes kIndentLevels.
        for (size_t depth : {1, 15, 16, 17, 70}) {
            for (auto style : {Writer::Style::Compact, Writer::Style::Pretty}) {
                SCOPED_TRACE(name.text + " at depth " + std::to_string(depth));
                const bool pretty = style == Writer::Style::Pretty;
                auto line = [&](size_t level) { return pretty ? "\n" + std::string(2 * level, ' ') : std::string(); };
                const std::string colon = pretty ? ": " : ":";
                Writer w(style);
                std::string expected;
                for (size_t level = 1; level <= depth; ++level) {
                    w.begin_object();
                    w.key("first");
                    w.i64(1);
                    w.key(name.text);
                    // Each level's second key takes the next level's object as its value, so that
                    // "{" follows the colon directly.
                    expected += "{" + line(level) + "\"first\"" + colon + "1," + line(level) + name.quoted + colon;
                }
                w.null();
                expected += "null";
                // A closing brace is indented one level less than its members, so depth 1 ends
                // with "\n}".
                for (size_t level = depth; level >= 1; --level) {
                    w.end_object();
                    expected += line(level - 1) + "}";
                }
                EXPECT_EQ(w.text(), expected);
            }
        }
    }
}

TEST(WriterFloats, NonFiniteIsNullAndF32KeepsItsOwnDigits) {
    // Non-finite values of either width become null. 0.1f written as f32 gives "0.1", but the same
    // value widened to double gives all its double digits.
    Writer w(Writer::Style::Compact);
    w.begin_array();
    w.f64(std::numeric_limits<double>::infinity());
    w.f64(std::nan(""));
    w.f32(-std::numeric_limits<float>::infinity());
    w.f32(0.1f);
    w.f32(16777216.0f);
    w.f32(1e-7f);
    w.f32(3.4028235e38f);
    w.f64(static_cast<double>(0.1f));
    w.boolean(true);
    w.u64(std::numeric_limits<uint64_t>::max());
    w.end_array();
    EXPECT_EQ(w.text(),
              "[null,null,null,0.1,16777216.0,1e-7,3.4028235e38,0.10000000149011612,true,18446744073709551615]");
}

TEST(WriterFloats, F32UsesItsOwnFixedRange) {
    struct Case {
        float value;
        std::string text;
    };
    // f32 leaves fixed notation sooner than doubles: 1e12f is still written in full with ".0", and
    // 1e13f takes an exponent. At the small end, 1e-6f is fixed and 1e-7f is not.
    const std::vector<Case> cases = {
        {1e-6f, "0.000001"},
        {1.5e-6f, "0.0000015"},
        {1e-7f, "1e-7"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1.25e14f, "1.25e14"},
        {-0.5f, "-0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_f32(c.value), c.text);
    }
}

TEST(WriterFloats, PositionalFormNeverUsesAnExponent) {
    struct Case {
        double value;
        std::string text;
    };
    // The positional form keeps no ".0" on whole numbers, writes negative zero as "-0" and spells
    // 1e21 out digit by digit.
    const std::vector<Case> cases = {
        {2.0, "2"},
        {0.5, "0.5"},
        {39.0, "39"},
        {16.25, "16.25"},
        {-0.0, "-0"},
        {0.0, "0"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {-123.456, "-123.456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_f64_positional(c.value), c.text);
    }
}

}  // namespace
}  // namespace nuvracli::json
