/*
 * Tests of the table-driven reader and writer, run through four small records: Part (a nested
 * record with no required field), Sample (one field of each kind), Token (required texts and a
 * 64-bit number) and Request (a request body). Each record's deserialize and serialize only hand
 * its spec to read_record or write_record, and lists and nested members reach those same calls
 * through the element's static functions. The tests compare values read, the text written, failure
 * messages with their positions, identifier parsing, the block-wise gathering of long lists, the
 * sanitizer's view of long lists, and which absent members a request body leaves out.
 */
#include "json/record.h"

#include <gtest/gtest.h>

#include "sys/address_sanitizer.h"

namespace nuvracli::json {
namespace {

// A nested record with an optional identifier.
struct Part {
    // Optional, so id() picks OptIdCodec: a missing key, null, "", a float or an integer outside
    // the signed 64-bit range gives none instead of a failure. A value is written back as a string
    // of decimal digits.
    std::optional<int64_t> uid;
    std::optional<std::string> name;

    // RecordCodec calls these when a Part sits inside Sample's list or nested member.
    static Parse<Part> deserialize(Reader& r);
    void serialize(Writer& w) const;
    // The defaulted equality is what lets the tests compare whole Parts and vectors of Parts.
    friend bool operator==(const Part&, const Part&) = default;
};

// Neither field is marked present_in_array, so the spec's array_text is empty and an array form
// may stop at any length; neither is required, so {} reads as a Part with both members none.
constexpr Field<Part> kPartFields[] = {
    id<&Part::uid>("uid"),
    text<&Part::name>("name"),
};
constexpr RecordSpec<Part> kPartSpec{"struct Part", "", kPartFields};

Parse<Part> Part::deserialize(Reader& r) { return read_record(r, kPartSpec); }
void Part::serialize(Writer& w) const { write_record(w, *this, kPartSpec); }

// A code that accepts odd numbers only, failing as the strict codes do.
Parse<std::optional<int32_t>> read_odd_code(Reader& r) {
    // A null is taken first and gives none; anything else must be an i32. An even value fails with
    // an unpositioned error, which settle later places where the record looked for its end.
    auto null = r.consume_null();
    if (!null) return std::unexpected(null.error());
    if (*null) return std::nullopt;
    auto n = r.read_i32();
    if (!n) return std::unexpected(n.error());
    // In C++ the remainder takes the sign of the dividend, so -3 % 2 is -1 and negative odd
    // numbers pass as well.
    if (*n % 2 == 0) return std::unexpected(Reader::unpositioned(fmt::format("invalid value: {}, expected odd", *n)));
    return *n;
}

// Every field kind, in declaration order.
struct Sample {
    // A plain int64_t under id() is required and may be given as a number or as a decimal string.
    int64_t id = 0;
    std::optional<std::string> name;
    int32_t count = 0;
    std::optional<int32_t> size;
    // Optional, so i64() makes it optional here even though a plain int64_t would be required.
    std::optional<int64_t> time;
    std::optional<double> ratio;
    std::optional<float> scale;
    bool enabled = false;
    std::optional<bool> visible;
    // An optional identifier, so 18446744073709551615 or "" reads as none rather than failing.
    std::optional<int64_t> parent;
    std::optional<int32_t> code;
    std::optional<RawValue> raw;
    // Plain and marked defaulted, so a missing key keeps the empty list and the member is written
    // as [].
    RawList values;
    std::optional<RawList> tags;
    // Plain, so a missing key leaves the list empty while an explicit null fails with "expected a
    // sequence".
    std::vector<Part> parts;
    std::optional<Part> part;

    static Parse<Sample> deserialize(Reader& r);
    void serialize(Writer& w) const;
};

// Array elements are matched to these fields by position, and write_record emits keys in this same
// order. Only id and name are present_in_array, so an array form needs at least two elements: [1]
// fails with "invalid length 1" and [-7, "n", 2, 5] is accepted. With 16 fields, a seventeenth
// element is left for end_array, which reports trailing characters.
constexpr Field<Sample> kSampleFields[] = {
    id<&Sample::id>("id").present_in_array(),
    text<&Sample::name>("name").present_in_array(),
    i32<&Sample::count>("count"),
    i32<&Sample::size>("size"),
    i64<&Sample::time>("time"),
    f64<&Sample::ratio>("ratio"),
    f32<&Sample::scale>("scale"),
    flag<&Sample::enabled>("enabled"),
    flag<&Sample::visible>("visible"),
    id<&Sample::parent>("parent"),
    code<&Sample::code, read_odd_code>("code"),
    raw<&Sample::raw>("raw"),
    raw_list<&Sample::values>("values", true),
    raw_list<&Sample::tags>("tags"),
    list<&Sample::parts>("parts"),
    nested<&Sample::part>("part"),
};
// array_text is what the invalid length messages print after "expected".
constexpr RecordSpec<Sample> kSampleSpec{"struct Sample", "struct Sample with 16 elements", kSampleFields};

Parse<Sample> Sample::deserialize(Reader& r) { return read_record(r, kSampleSpec); }
void Sample::serialize(Writer& w) const { write_record(w, *this, kSampleSpec); }

// Required texts and a required 64-bit number, as the token file has them.
struct Token {
    std::string access;
    std::optional<std::string> refresh;
    int64_t expires = 0;
    std::string grant;

    static Parse<Token> deserialize(Reader& r);
};

// All four fields are present_in_array, so an array of three fails even when the missing one is
// optional refresh. After end_object, read_object_form checks required fields in table order and
// stops at the first one unseen, so {} reports access and an object without expires or grant
// reports whichever comes first.
constexpr Field<Token> kTokenFields[] = {
    text<&Token::access>("access").present_in_array(),
    text<&Token::refresh>("refresh").present_in_array(),
    i64<&Token::expires>("expires").present_in_array(),
    text<&Token::grant>("grant").present_in_array(),
};
constexpr RecordSpec<Token> kTokenSpec{"struct Token", "struct Token with 4 elements", kTokenFields};

Parse<Token> Token::deserialize(Reader& r) { return read_record(r, kTokenSpec); }

// Gives "(read)" on success and the message with its position otherwise. The cases show that text
// left after the record is reported as trailing characters.
template <class R>
std::string read_error(std::string_view input) {
    auto read = parse_whole(input, [](Reader& r) { return R::deserialize(r); });
    return read ? "(read)" : read.error().text();
}

// serialize writes every key of Sample, absent optionals included, as null.
std::string pretty(const Sample& s) {
    Writer w(Writer::Style::Pretty);
    s.serialize(w);
    return w.take();
}

// A failed read records a test failure and hands back a default Sample, so later checks still run.
Sample read_sample(std::string_view input) {
    auto read = parse_whole(input, [](Reader& r) { return Sample::deserialize(r); });
    EXPECT_TRUE(read) << read.error().text();
    return read ? *read : Sample{};
}

// The object form here mixes both identifier forms ("42" and an out-of-range parent that becomes
// none), an integer ratio that is written back as 1.0, and parts given once in object form and
// once in array form.
TEST(RecordRead, ObjectFormFillsEveryKind) {
    Sample s = read_sample(R"({
        "id": "42", "name": "n\u00e9", "count": 3, "size": null, "time": -5, "ratio": 1,
        "scale": 0.1, "enabled": true, "visible": false, "parent": 18446744073709551615,
        "code": 7, "raw": {"b": 1, "a": [12.50]}, "values": [1, "x", null], "tags": [],
        "parts": [{"uid": 9}, ["8", "eight"]], "part": {"name": "p"}
    })");
    EXPECT_EQ(s.id, 42);
    EXPECT_EQ(s.name, "n\xc3\xa9");
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.size, std::nullopt);
    EXPECT_EQ(s.time, -5);
    EXPECT_EQ(s.ratio, 1.0);
    EXPECT_EQ(s.scale, 0.1f);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.visible, false);
    EXPECT_EQ(s.parent, std::nullopt);
    EXPECT_EQ(s.code, 7);
    EXPECT_EQ(parse(s.values.text())->as<Array>().size(), 3u);
    EXPECT_EQ(parse(s.tags->text())->as<Array>(), std::vector<Value>{});
    // The object {"uid": 9} leaves name none; the array ["8", "eight"] fills uid from the decimal
    // string and name by position.
    EXPECT_EQ(s.parts, (std::vector<Part>{{9, std::nullopt}, {8, "eight"}}));
    EXPECT_EQ(s.part, (Part{std::nullopt, "p"}));
    // Identifiers come back as strings ("42", "9"). The expected text shows the raw member with
    // its keys in the order a, b and with 12.50 written as 12.5.
    EXPECT_EQ(pretty(s),
              "{\n"
              "  \"id\": \"42\",\n"
              "  \"name\": \"n\xc3\xa9\",\n"
              "  \"count\": 3,\n"
              "  \"size\": null,\n"
              "  \"time\": -5,\n"
              "  \"ratio\": 1.0,\n"
              "  \"scale\": 0.1,\n"
              "  \"enabled\": true,\n"
              "  \"visible\": false,\n"
              "  \"parent\": null,\n"
              "  \"code\": 7,\n"
              "  \"raw\": {\n"
              "    \"a\": [\n"
              "      12.5\n"
              "    ],\n"
              "    \"b\": 1\n"
              "  },\n"
              "  \"values\": [\n"
              "    1,\n"
              "    \"x\",\n"
              "    null\n"
              "  ],\n"
              "  \"tags\": [],\n"
              "  \"parts\": [\n"
              "    {\n"
              "      \"uid\": \"9\",\n"
              "      \"name\": null\n"
              "    },\n"
              "    {\n"
              "      \"uid\": \"8\",\n"
              "      \"name\": \"eight\"\n"
              "    }\n"
              "  ],\n"
              "  \"part\": {\n"
              "    \"uid\": null,\n"
              "    \"name\": \"p\"\n"
              "  }\n"
              "}");
}

TEST(RecordRead, AbsentFieldsTakeTheirAbsenceValues) {
    // Duplicates are checked only for keys of the table (index below the field count), so
    // "unknown" may appear twice; its nested value is skipped whole.
    Sample s = read_sample(R"({"id": 1, "unknown": {"deep": [1, {"x": null}]}, "unknown": 2})");
    EXPECT_EQ(pretty(s),
              "{\n"
              "  \"id\": \"1\",\n"
              "  \"name\": null,\n"
              "  \"count\": 0,\n"
              "  \"size\": null,\n"
              "  \"time\": null,\n"
              "  \"ratio\": null,\n"
              "  \"scale\": null,\n"
              "  \"enabled\": false,\n"
              "  \"visible\": null,\n"
              "  \"parent\": null,\n"
              "  \"code\": null,\n"
              "  \"raw\": null,\n"
              "  \"values\": [],\n"
              "  \"tags\": null,\n"
              "  \"parts\": [],\n"
              "  \"part\": null\n"
              "}");
}

// Fields left out of a short array keep their initialisers, just as missing keys do in the object
// form.
TEST(RecordRead, ArrayFormTakesFieldsInDeclarationOrder) {
    Sample s = read_sample(R"([-7, "n", 2, 5])");
    EXPECT_EQ(s.id, -7);
    EXPECT_EQ(s.name, "n");
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.size, 5);
    EXPECT_EQ(s.time, std::nullopt);

    // All 16 elements: "" makes parent none, "r" is kept as the raw text of a string, and [[1]] is
    // a list holding one Part in array form.
    Sample all = read_sample(
        R"([1, null, 0, 0, 0, 0.5, 0, false, true, "", 1, "r", [], null, [[1]], null])");
    EXPECT_EQ(all.parts, (std::vector<Part>{{1, std::nullopt}}));
    EXPECT_EQ(parse(all.raw->text()), Value("r"));
}

// A duplicate key fails before its colon with no position, so settle places it where end_object
// stopped: in {"id": 1, "id" : 2} that is the space at column 15, and in {"id": 1, "id"} it is the
// closing brace at column 15. Missing fields are reported after the closing brace.
TEST(RecordRead, FailuresCarryMessageAndPosition) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Record level.
        {R"("abc")", "invalid type: string \"abc\", expected struct Sample at line 1 column 5"},
        {"null", "invalid type: null, expected struct Sample at line 1 column 4"},
        {"5", "invalid type: integer `5`, expected struct Sample at line 1 column 1"},
        {R"({"name": "x"})", "missing field `id` at line 1 column 13"},
        {R"({"id": 1, "count": 2, "count": 2})", "duplicate field `count` at line 1 column 29"},
        {R"({"id": 1, "id" : 2})", "duplicate field `id` at line 1 column 15"},
        {R"({"id": 1, "id"})", "duplicate field `id` at line 1 column 15"},
        {"[]", "invalid length 0, expected struct Sample with 16 elements at line 1 column 2"},
        {"[1]", "invalid length 1, expected struct Sample with 16 elements at line 1 column 3"},
        {R"([1, "n", 0, 0, 0, 0, 0, false, true, 1, 1, 1, [], [], [], null, 17])",
         "trailing characters at line 1 column 65"},
        {R"([1, "n", 0, 0, 0, 0, 0, false, true, 1, 1, 1, [], [], [], null,])", "trailing comma at line 1 column 64"},
        {R"({"id": 1} x)", "trailing characters at line 1 column 11"},
        {R"({"id": 1, "x": [1,]})", "expected value at line 1 column 19"},
        {R"({"id": 1,})", "trailing comma at line 1 column 10"},
        // Field kinds.
        {R"({"id": 1, "name": 5})", "invalid type: integer `5`, expected a string at line 1 column 19"},
        {R"({"id": 1, "count": null})", "invalid type: null, expected i32 at line 1 column 23"},
        {R"({"id": 1, "count": 3000000000})", "invalid value: integer `3000000000`, expected i32 at line 1 column 29"},
        {R"({"id": 1, "time": "170"})", "invalid type: string \"170\", expected i64 at line 1 column 23"},
        {R"({"id": 1, "ratio": "1"})", "invalid type: string \"1\", expected f64 at line 1 column 22"},
        {R"({"id": 1, "enabled": null})", "invalid type: null, expected a boolean at line 1 column 25"},
        {R"({"id": 1, "values": null})", "invalid type: null, expected a sequence at line 1 column 24"},
        {R"({"id": 1, "parts": null})", "invalid type: null, expected a sequence at line 1 column 23"},
        {R"({"id": 1, "parts": ["p"]})", "invalid type: string \"p\", expected struct Part at line 1 column 23"},
        {R"({"id": 1, "part": 3})", "invalid type: integer `3`, expected struct Part at line 1 column 19"},
        {R"({"id": 1, "raw": [1 2]})", "expected `,` or `]` at line 1 column 21"},
        // Failures of meaning are placed where the record looked for its end.
        {R"({"id": 1, "code": 8})", "invalid value: 8, expected odd at line 1 column 20"},
        {R"({"id": 1, "code": 8 , "x": 1})", "invalid value: 8, expected odd at line 1 column 20"},
        {R"([1, "n", 0, 0, 0, 0, 0, false, true, 1, 8 , 1])", "invalid value: 8, expected odd at line 1 column 44"},
        {R"({"id": "abc"})", "invalid digit found in string at line 1 column 13"},
        {R"({"id": "abc", "x": 1})", "invalid digit found in string at line 1 column 12"},
        {R"({"id": 1, "parts": [{"uid": true}]})", "expected number, string, or null at line 1 column 33"},
    };
    for (const auto& [input, error] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(read_error<Sample>(input), error);
    }
}

// An explicit null for refresh is accepted in both forms, and "" is a present text.
TEST(RecordRead, RequiredFieldsAreReportedInDeclarationOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", "missing field `access` at line 1 column 2"},
        {R"({"access": "a", "grant": "g"})", "missing field `expires` at line 1 column 29"},
        {R"({"access": "a", "expires": 1})", "missing field `grant` at line 1 column 29"},
        {R"(["a", null, 1])", "invalid length 3, expected struct Token with 4 elements at line 1 column 14"},
        {R"({"access": "a", "refresh": null, "expires": 1, "grant": "g"})", "(read)"},
        {R"(["a", "", 1, "g"])", "(read)"},
    };
    for (const auto& [input, error] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(read_error<Token>(input), error);
    }
}

TEST(RecordIdentifiers, AcceptNumbersAndDecimalStrings) {
    struct Case {
        std::string value;
        std::string required;  // the id read by deserialize_number_or_string, or its failure
        std::string optional;  // by deserialize_opt_number_or_string: the id, "none" or the failure
    };
    // Required and optional agree on anything that reads; they part where the optional form gives
    // none, which covers numbers above the range, floats (even 42.0 and -0), null and "". Strings
    // with bad digits or values out of range still fail in both, and a boolean, array or object
    // fails in both with wording that differs between them.
    const std::vector<Case> cases = {
        {"42", "42", "42"},
        {"\"42\"", "42", "42"},
        {"\"+42\"", "42", "42"},
        {"\"-42\"", "-42", "-42"},
        {"-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775807", "9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "invalid number", "none"},
        {"18446744073709551615", "invalid number", "none"},
        {"\"9223372036854775808\"", "number too large to fit in target type", "number too large to fit in target type"},
        {"\"-9223372036854775809\"", "number too small to fit in target type",
         "number too small to fit in target type"},
        {"42.0", "invalid number", "none"},
        {"1.5", "invalid number", "none"},
        {"-0", "invalid number", "none"},
        {"null", "expected number or string", "none"},
        {"\"\"", "cannot parse integer from empty string", "none"},
        {"\" 42\"", "invalid digit found in string", "invalid digit found in string"},
        {"\"+\"", "invalid digit found in string", "invalid digit found in string"},
        {"\"abc\"", "invalid digit found in string", "invalid digit found in string"},
        {"true", "expected number or string", "expected number, string, or null"},
        {"[1]", "expected number or string", "expected number, string, or null"},
        {"{\"a\": 1}", "expected number or string", "expected number, string, or null"},
    };
    // Turns either result type into one string, so each column of the table can be compared as
    // text; the constexpr branch tells a plain int64_t from an optional one.
    auto show = [](const auto& read) -> std::string {
        if (!read) return read.error().message;
        if constexpr (std::is_same_v<std::decay_t<decltype(*read)>, int64_t>) {
            return std::to_string(*read);
        } else {
            return *read ? std::to_string(**read) : "none";
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each read consumes its reader, so the two functions get a fresh Reader each over the
        // same text.
        Reader required(c.value);
        EXPECT_EQ(show(deserialize_number_or_string(required)), c.required);
        Reader optional(c.value);
        EXPECT_EQ(show(deserialize_opt_number_or_string(optional)), c.optional);
    }
}

TEST(RecordIdentifiers, AreWrittenAsStrings) {
    // The lowest int64_t survives the round trip, and "007" reads as 7 and is written back as "7".
    Sample s = read_sample(R"({"id": -9223372036854775808, "parent": "007"})");
    std::string text = pretty(s);
    EXPECT_NE(text.find("\"id\": \"-9223372036854775808\""), std::string::npos);
    EXPECT_NE(text.find("\"parent\": \"7\""), std::string::npos);
}

TEST(RecordList, ReadsEveryElementAndStopsAtTheFirstFailure) {
    // The list mixes forms: {} gives a Part with both members none, and ["2"] fills uid by
    // position.
    Reader r(R"([{"uid": 1}, {}, ["2"]])");
    auto parts = read_list<Part>(r);
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, (std::vector<Part>{{1, std::nullopt}, {}, {2, std::nullopt}}));

    // Reading stops at the second element, so the 5 after it is never looked at.
    Reader bad(R"([{"uid": 1}, {"uid": "x"}, 5])");
    auto failed = read_list<Part>(bad);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), "invalid digit found in string at line 1 column 25");

    Reader object(R"({"uid": 1})");
    // ListCodec peeks the kind before it begins, so an object fails with "expected a sequence".
    EXPECT_EQ(read_list<Part>(object).error().text(), "invalid type: map, expected a sequence at line 1 column 0");

    EXPECT_EQ(pretty_list(std::vector<Part>{}), "[]");
    std::vector<Part> two{{1, "a"}, {}};
    EXPECT_EQ(pretty_list(two),
              "[\n  {\n    \"uid\": \"1\",\n    \"name\": \"a\"\n  },\n  {\n    \"uid\": null,\n    \"name\": null\n  }\n]");
    // record_in dereferences pointer elements, so a list of pointers writes the same text as the
    // records themselves.
    std::vector<const Part*> pointers{&two[1]};
    EXPECT_EQ(pretty_list(pointers), "[\n  {\n    \"uid\": null,\n    \"name\": null\n  }\n]");
}

TEST(RecordList, LongListsKeepEveryElementInOrder) {
    // Long enough to be gathered in several blocks.
    const int count = 5000;
    std::string text = "[";
    // kBlock is 65536 / sizeof(Part), so 5000 elements reach beyond one block whenever a Part is
    // larger than 13 bytes; at 64 bytes, for example, blocks hold 1024, so four full blocks plus a
    // tail of 904 are joined by join_blocks.
    for (int i = 0; i < count; ++i) text += fmt::format("{}{{\"uid\": {}}}", i ? "," : "", i);
    text += "]";
    Reader r(text);
    auto parts = read_list<Part>(r);
    ASSERT_TRUE(parts) << parts.error().text();
    ASSERT_EQ(parts->size(), static_cast<size_t>(count));
    // ASSERT stops at the first element out of place, which avoids 5000 failure reports.
    for (int i = 0; i < count; ++i) ASSERT_EQ((*parts)[i].uid, i);
}

// A read that the compiler cannot leave out.
char read_first_byte(const Part* part) {
    // Reading through a volatile pointer forces a real one-byte load that the sanitizer can check.
    const volatile char* byte = reinterpret_cast<const char*>(part);
    return *byte;
}

// Long lists lie elsewhere than the heap in other builds; under the sanitizer they must be as
// visible as any heap block, past their end and after their end alike.
TEST(RecordListDeathTest, TheSanitizerReportsReadsPastTheEndAndAfterTheLifeOfALongList) {
    // Only a build with AddressSanitizer can produce the reports these death tests expect.
    if (!kAddressSanitizer) GTEST_SKIP() << "only AddressSanitizer reports such reads";
    constexpr size_t kLong = 65536;
    RecordList<Part> list(kLong);
    // With capacity exactly kLong, data() + kLong is the first byte past the block, so the read
    // there overflows it.
    ASSERT_EQ(list.capacity(), kLong);
    EXPECT_DEATH(read_first_byte(list.data() + kLong), "heap-buffer-overflow");

    const Part* first = nullptr;
    {
        // The block is given back when gone leaves this scope, while first keeps its address.
        RecordList<Part> gone(kLong);
        first = gone.data();
    }
    RecordList<Part> next(kLong);  // the arena would hand it the block just given back
    EXPECT_DEATH(read_first_byte(first), "heap-use-after-free");
}

// A request body: compact, declaration order, absent optionals left out unless marked.
struct Request {
    // Every optional member is left out of the body when it is none, unless its field is marked
    // null_when_absent; the plain vectors are never absent and are always written.
    std::optional<std::string> name;
    std::optional<int32_t> limit;
    std::optional<int64_t> group;
    std::vector<int64_t> ids;
    std::vector<std::string> names;
    std::optional<bool> flag;
    std::optional<double> ratio;
};

constexpr Field<Request> kRequestFields[] = {
    text<&Request::name>("name"),
    i32<&Request::limit>("limit"),
    id<&Request::group>("groupId").null_when_absent(),
    i64_list<&Request::ids>("ids"),
    text_list<&Request::names>("names"),
    flag<&Request::flag>("flag"),
    f64<&Request::ratio>("ratio"),
};
constexpr RecordSpec<Request> kRequestSpec{"struct Request", "", kRequestFields};

TEST(RecordRequestBody, LeavesOutAbsentOptionals) {
    // With nothing set, only groupId (written as null) and the two empty lists remain.
    EXPECT_EQ(request_body(Request{}, kRequestSpec), R"({"groupId":null,"ids":[],"names":[]})");
    // The group 5 goes out as the string "5" through IdCodec, and the quote inside the name is
    // escaped in the compact text.
    Request full{"a\"b", 10, 5, {1, -2}, {"x", "\xe4\xb8\xad"}, false, 0.5};
    EXPECT_EQ(request_body(full, kRequestSpec),
              "{\"name\":\"a\\\"b\",\"limit\":10,\"groupId\":\"5\",\"ids\":[1,-2],\"names\":[\"x\",\"\xe4\xb8\xad\"],"
              "\"flag\":false,\"ratio\":0.5}");
}

}  // namespace
}  // namespace nuvracli::json
