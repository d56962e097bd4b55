/*
 * Checks the JSON reader against exact outcomes: syntax errors with their message, line and
 * column, the nesting limit, whether numbers keep integer form or become doubles, string decoding,
 * typed reads and their "invalid type" texts, object and array iteration, values kept as text,
 * skipping, and the late placing of unpositioned errors. Most cases compare the whole error text,
 * so any change to a message or a column shows up here. parse_error runs each input through both
 * parse and parse_raw and expects the two to agree, which holds the tree path and the kept-text
 * path to the same checks.
 */
#include "json/reader.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace nuvracli::json {
namespace {

// One input with its expected outcome; in the skip table an empty error means the skip succeeded.
struct ErrorCase {
    std::string input;
    std::string error;  // the whole text, position included
};

// Reduces a parse_raw result to one string, "(parsed)" on success, so that outcomes whose value
// types differ can be compared as text.
std::string raw_error(std::string_view input) {
    auto raw = parse_raw(input);
    return raw ? "(parsed)" : raw.error().text();
}

// The outcome of reading the input whole, which keeping the value as checked text must share.
std::string parse_error(std::string_view input) {
    auto parsed = parse(input);
    std::string outcome = parsed ? "(parsed)" : parsed.error().text();
    // A mismatch is a non-fatal failure tagged "kept as text", and the tree outcome is still
    // returned so the caller's own expectation also runs.
    EXPECT_EQ(raw_error(input), outcome) << "kept as text";
    return outcome;
}

// Columns count bytes from 1: in "[1 2]" column 4 is the '2' where a separator was expected, and
// "" and "   " report the end of input at columns 0 and 3.
TEST(ReaderSyntax, ReportsMessageAndPosition) {
    const std::vector<ErrorCase> cases = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"{1", "key must be a string at line 1 column 2"},
        {"{,}", "key must be a string at line 1 column 2"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"nulla", "trailing characters at line 1 column 5"},
        {"[1] x", "trailing characters at line 1 column 5"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"tru x", "expected ident at line 1 column 4"},
        {"nulx", "expected ident at line 1 column 4"},
        {"@", "expected value at line 1 column 1"},
        {"[1,@]", "expected value at line 1 column 4"},
        // Numbers.
        {"00", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"[1.]", "invalid number at line 1 column 4"},
        {"123456789012345678901.", "EOF while parsing a value at line 1 column 22"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {"1e309", "number out of range at line 1 column 5"},
        {"-1.5e400", "number out of range at line 1 column 8"},
        {"1e99999999999", "number out of range at line 1 column 12"},
        {"+1", "expected value at line 1 column 1"},
        {".5", "expected value at line 1 column 1"},
        // Strings.
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\\qb\"", "invalid escape at line 1 column 4"},
        {"\"a\\", "EOF while parsing a string at line 1 column 3"},
        {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
        {"\"\\u12x4\"", "invalid escape at line 1 column 7"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
        {"\"\\ud800", "EOF while parsing a string at line 1 column 7"},
        {"\"a\x01z\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"a\nz\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        {"\"ok \xe4\xb8\"", "invalid unicode code point at line 1 column 7"},
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
        {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 4"},
        {"{\"\xff\":1}", "invalid unicode code point at line 1 column 4"},
        // Lines: only "\n" starts one; the column is 0 right after it.
        {"[\n1,\n]", "trailing comma at line 3 column 1"},
        {"{\n", "EOF while parsing an object at line 2 column 0"},
        {"\"a\"\r\n\n  x", "trailing characters at line 3 column 3"},
        {"[1,\n", "EOF while parsing a value at line 2 column 0"},
    };
    // SCOPED_TRACE attaches the input to any failure, so a failing row of the table can be found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse_error(c.input), c.error);
    }
}

// With 128 opening brackets the error lands at column 128, the bracket that would open a 128th
// level; 127 levels still parse.
TEST(ReaderSyntax, LimitsNestingTo127Levels) {
    EXPECT_EQ(parse_error(std::string(127, '[') + std::string(127, ']')), "(parsed)");
    EXPECT_EQ(parse_error(std::string(128, '[') + std::string(128, ']')),
              "recursion limit exceeded at line 1 column 128");

    std::string objects;
    // Each "{\"a\":" opens one level and is 5 bytes long, so the extra '{' in the failing case
    // sits at column 5 * 127 + 1 = 636.
    for (int i = 0; i < 127; ++i) objects += "{\"a\":";
    EXPECT_EQ(parse_error(objects + "1" + std::string(127, '}')), "(parsed)");
    EXPECT_EQ(parse_error(objects + "{\"a\":1" + std::string(128, '}')),
              "recursion limit exceeded at line 1 column " + std::to_string(objects.size() + 1));

    // Closing a container gives its level back.
    std::string siblings;
    // This builds 300 arrays that are each 100 levels deep, inside one outer array. More than
    // 30000 levels are opened in total, but never more than 101 at once, so the parse succeeds
    // only if every ']' gives its level back.
    for (int i = 0; i < 300; ++i) siblings += std::string(100, '[') + std::string(100, ']') + ",";
    EXPECT_TRUE(parse("[" + siblings + "1]"));
}

// 18446744073709551616 is one more than the largest uint64 and -9223372036854775809 one less than
// the smallest int64, so both become doubles. A zero mantissa with a huge exponent, and 1e-400,
// both give 0.0 rather than "number out of range".
TEST(ReaderNumbers, KeepIntegersThatFitAndRoundTheRest) {
    struct Case {
        std::string input;
        Value expected;
    };
    const std::vector<Case> cases = {
        {"0", Value(uint64_t{0})},
        {"42", Value(uint64_t{42})},
        {"18446744073709551615", Value(std::numeric_limits<uint64_t>::max())},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"-1", Value(int64_t{-1})},
        {"-9223372036854775808", Value(std::numeric_limits<int64_t>::min())},
        {"-9223372036854775809", Value(-9223372036854775809.0)},
        {"0.1", Value(0.1)},
        {"12.50", Value(12.5)},
        {"1E2", Value(100.0)},
        {"2.5e-3", Value(0.0025)},
        {"1e+2", Value(100.0)},
        {"0e99999999999", Value(0.0)},
        {"1.7976931348623157e308", Value(1.7976931348623157e308)},
        {"5e-324", Value(5e-324)},
        {"1e-400", Value(0.0)},
        {"1e-99999999999", Value(0.0)},
        {"123456789012345678901234567890", Value(1.2345678901234568e29)},
        {"0.30000000000000004", Value(0.30000000000000004)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto parsed = parse(c.input);
        ASSERT_TRUE(parsed) << parsed.error().text();
        // The variant index checks that each input lands in the expected alternative (unsigned,
        // signed or double), not only at an equal value.
        EXPECT_EQ(parsed->storage().index(), c.expected.storage().index());
        EXPECT_EQ(*parsed, c.expected);
    }
}

// -0.0 compares equal to 0.0, so signbit is what shows that the sign survives, including the
// underflow of -1e-400.
TEST(ReaderNumbers, NegativeZeroIsFloatingPoint) {
    for (std::string_view input : {"-0", "-0.0", "-1e-400"}) {
        SCOPED_TRACE(input);
        auto parsed = parse(input);
        ASSERT_TRUE(parsed && parsed->is<double>());
        EXPECT_TRUE(std::signbit(parsed->as<double>()));
    }
}

TEST(ReaderStrings, DecodesEscapesAndKeepsUtf8) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"("plain")", "plain"},
        {R"("")", ""},
        {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
        {R"("\u00e9\u4E2D")", "\xc3\xa9\xe4\xb8\xad"},
        {R"("\ud83d\ude00!")", "\xf0\x9f\x98\x80!"},
        {R"("\u0000")", std::string(1, '\0')},
        {"\"\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80\"", "\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80"},
        {R"("long text without escapes, longer than one word")", "long text without escapes, longer than one word"},
        {R"("tail after escape \n and more plain bytes")", "tail after escape \n and more plain bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Reader r(c.input);
        auto s = r.read_string();
        ASSERT_TRUE(s) << s.error().text();
        EXPECT_EQ(*s, c.expected);
        // finish succeeds only if the read stopped right after the closing quote, with nothing but
        // white space left.
        EXPECT_TRUE(r.finish());
    }
}

TEST(ReaderTypedReads, NameWhatWasFoundAndWhatWasExpected) {
    struct Case {
        std::string input;
        // Lambdas without captures convert to this plain function pointer, so one table can mix
        // the readers.
        std::string (*read)(Reader&);
        std::string error;
    };
    auto i32 = [](Reader& r) { auto v = r.read_i32(); return v ? std::to_string(*v) : v.error().text(); };
    auto i64 = [](Reader& r) { auto v = r.read_i64(); return v ? std::to_string(*v) : v.error().text(); };
    auto text = [](Reader& r) { auto v = r.read_string(); return v ? *v : v.error().text(); };
    auto flag = [](Reader& r) { auto v = r.read_bool(); return v ? std::string(*v ? "true" : "false") : v.error().text(); };
    // std::to_string prints a double with six decimals, hence "7.000000".
    auto f64 = [](Reader& r) { auto v = r.read_f64(); return v ? std::to_string(*v) : v.error().text(); };
    const std::vector<Case> cases = {
        {"3000000000", i32, "invalid value: integer `3000000000`, expected i32 at line 1 column 10"},
        {" -3000000000 ", i32, "invalid value: integer `-3000000000`, expected i32 at line 1 column 12"},
        {"2147483647", i32, "2147483647"},
        {"-2147483648", i32, "-2147483648"},
        {"1.5", i32, "invalid type: floating point `1.5`, expected i32 at line 1 column 3"},
        {"1e2", i32, "invalid type: floating point `100.0`, expected i32 at line 1 column 3"},
        {"-0", i32, "invalid type: floating point `-0.0`, expected i32 at line 1 column 2"},
        {"1e21", i32, "invalid type: floating point `1000000000000000000000.0`, expected i32 at line 1 column 4"},
        {"1e-7", i32, "invalid type: floating point `0.0000001`, expected i32 at line 1 column 4"},
        {"\"5\"", i32, "invalid type: string \"5\", expected i32 at line 1 column 3"},
        {"true", i32, "invalid type: boolean `true`, expected i32 at line 1 column 4"},
        {"null", i32, "invalid type: null, expected i32 at line 1 column 4"},
        {"  [1]", i32, "invalid type: sequence, expected i32 at line 1 column 2"},
        {"{}", i32, "invalid type: map, expected i32 at line 1 column 0"},
        {"", i32, "EOF while parsing a value at line 1 column 0"},
        {"nul", i32, "EOF while parsing a value at line 1 column 3"},
        {"1e400", i32, "number out of range at line 1 column 5"},
        {"9223372036854775807", i64, "9223372036854775807"},
        {"-9223372036854775808", i64, "-9223372036854775808"},
        {"9223372036854775808", i64, "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19"},
        {"\"170\"", i64, "invalid type: string \"170\", expected i64 at line 1 column 5"},
        {"5", text, "invalid type: integer `5`, expected a string at line 1 column 1"},
        {"-5", text, "invalid type: integer `-5`, expected a string at line 1 column 2"},
        {"\"a\\\"b\\n\\u0001\"", flag,
         "invalid type: string \"a\\\"b\\n\\u{1}\", expected a boolean at line 1 column 14"},
        {"null", flag, "invalid type: null, expected a boolean at line 1 column 4"},
        {"false", flag, "false"},
        {"fals", flag, "EOF while parsing a value at line 1 column 4"},
        {"\"x\"", f64, "invalid type: string \"x\", expected f64 at line 1 column 3"},
        {"7", f64, "7.000000"},
        {"\"\\q\"", text, "invalid escape at line 1 column 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Reader r(c.input);
        EXPECT_EQ(c.read(r), c.error);
    }
}

// 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216. 1e300 is beyond the
// float range and becomes infinity rather than an error.
TEST(ReaderTypedReads, F32RoundsTo32Bits) {
    Reader r("[0.1, 16777217, 1e300]");
    ASSERT_TRUE(r.begin_array());
    bool first = true;
    std::vector<float> got;
    while (*r.next_element(first)) got.push_back(*r.read_f32());
    ASSERT_TRUE(r.end_array());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], 0.1f);
    EXPECT_EQ(got[1], 16777216.0f);
    EXPECT_TRUE(std::isinf(got[2]));
}

TEST(ReaderObjects, IteratesKeysAsViews) {
    Reader r(R"({"plain": 1, "esc\u0061ped": [true, null], "": "x"})");
    ASSERT_TRUE(r.begin_object());
    bool first = true;
    std::vector<std::string> keys;
    for (;;) {
        auto key = r.next_key(first);
        ASSERT_TRUE(key) << key.error().text();
        if (!*key) break;
        // The key view lives only until the next read, so it is copied before colon and skip_value
        // run.
        keys.emplace_back(**key);
        ASSERT_TRUE(r.colon());
        ASSERT_TRUE(r.skip_value());
    }
    ASSERT_TRUE(r.end_object());
    EXPECT_TRUE(r.finish());
    EXPECT_EQ(keys, (std::vector<std::string>{"plain", "escaped", ""}));
}

// A repeated key keeps its last value ("last" replaces 1), so the object has 2 members. Iteration
// starts at "a", showing that keys come back sorted rather than in input order.
TEST(ReaderValues, RepeatedKeyKeepsTheLastValueAndKeysSort) {
    auto parsed = parse(R"({"b": 1, "a": {"z": [], "y": {}}, "b": "last"})");
    ASSERT_TRUE(parsed);
    const auto& object = parsed->as<Object>();
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.begin()->first, "a");
    EXPECT_EQ(object.at("b"), Value("last"));
    EXPECT_EQ(object.at("a").as<Object>().at("z"), Value(Array{}));
}

// A whole text kept as checked text: the value's own bytes without the white space around them;
// as a list only when the value is an array.
TEST(ReaderRaw, KeepsAWholeTextsValueWithoutTheWhiteSpaceAround) {
    struct Case {
        std::string input;
        std::string value;  // the kept text or the error, read as any value
        std::string list;   // the same, read as a list
    };
    // "[1" fails at column 2, after the '1', for both ways of reading because the error comes from
    // the array syntax itself.
    const std::string eof_in_list = "EOF while parsing a list at line 1 column 2";
    const std::string trailing = "trailing characters at line 1 column 5";
    const std::vector<Case> cases = {
        {" [1, {\"a\": 2}]\n", R"([1, {"a": 2}])", R"([1, {"a": 2}])"},
        {"[]", "[]", "[]"},
        {"\t\"x\" ", R"("x")", "invalid type: string \"x\", expected a sequence at line 1 column 4"},
        {"{}", "{}", "invalid type: map, expected a sequence at line 1 column 0"},
        {"null", "null", "invalid type: null, expected a sequence at line 1 column 4"},
        {"[1", eof_in_list, eof_in_list},
        {"[1] 2", trailing, trailing},
        {"", "EOF while parsing a value at line 1 column 0", "EOF while parsing a value at line 1 column 0"},
    };
    // One generic lambda serves both RawValue and RawList results, since each offers text() on
    // success.
    const auto outcome = [](const auto& kept) { return kept ? std::string(kept->text()) : kept.error().text(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(outcome(parse_raw(c.input)), c.value);
        EXPECT_EQ(outcome(parse_raw_list(c.input)), c.list);
    }
}

// Skipping accepts what reading refuses: lone surrogates, invalid UTF-8, 1e999 and 1000 levels of
// nesting. Some messages also differ from reading: "[1,]" is "expected value" rather than
// "trailing comma", and "1." is "invalid number" rather than an EOF error.
TEST(ReaderSkip, ChecksSyntaxAsSerdeSkips) {
    const std::vector<ErrorCase> cases = {
        {R"({"a": [1, {"b": "c"}, [[]]], "d": -0.5e+3})", ""},
        {R"("\udc00 \ud800")", ""},
        {"\"\xff\"", ""},
        {"1e999", ""},
        {std::string(1000, '[') + std::string(1000, ']'), ""},
        {"[1,]", "expected value at line 1 column 4"},
        {"{\"a\":1,}", "key must be a string at line 1 column 8"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"[[1]", "EOF while parsing a list at line 1 column 4"},
        {"{\"a\":{}", "EOF while parsing an object at line 1 column 7"},
        {"-", "invalid number at line 1 column 1"},
        {"1.", "invalid number at line 1 column 2"},
        {"1e", "invalid number at line 1 column 2"},
        {"01", "invalid number at line 1 column 2"},
        {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"]", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Reader r(c.input);
        auto skipped = r.skip_value();
        EXPECT_EQ(skipped ? "" : skipped.error().text(), c.error);
        // finish is checked only after a successful skip, because a failed one leaves the position
        // inside the value.
        if (skipped) {
            EXPECT_TRUE(r.finish());
        }
    }
}

TEST(ReaderErrors, UnpositionedErrorsTakeThePositionWhereTheyAreFixed) {
    Error late = Reader::unpositioned("invalid digit found in string");
    EXPECT_EQ(late.text(), "invalid digit found in string");
    Reader r("\n  \"x\"");
    ASSERT_TRUE(r.read_string());
    EXPECT_EQ(r.fix_position(late).text(), "invalid digit found in string at line 2 column 5");
    Error placed = r.error_at_next("kept");
    EXPECT_EQ(r.fix_position(placed).text(), placed.text());
}

}  // namespace
}  // namespace nuvracli::json
