/*
 * Tests parse_config_toml, config_toml_text and append_toml_string. They cover parameterized cases
 * for the TOML forms that are accepted, each rejection with its exact message, the line layout of
 * the written text, the escaping of single strings, and a round trip of hostile texts through
 * writing and parsing. The secrets here are opaque texts, since this layer neither encrypts nor
 * decrypts.
 */
#include "config/config_toml.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

// Only the three required fields are set, grant_type is "user" as parsing fills it when missing,
// and the optionals are absent. This is what a file holding just the required keys parses to.
Config config_of(std::string server, std::string client_id, std::string client_secret) {
    Config config;
    config.server = std::move(server);
    config.client_id = std::move(client_id);
    config.client_secret = std::move(client_secret);
    config.grant_type = "user";
    return config;
}

Config full_config() {
    Config config = config_of("https://api.example.test", "id-1", "ENC:c2VjcmV0");
    config.username = "alice";
    config.password = "ENC:cGFzcw==";
    config.grant_type = "client_credentials";
    config.client_uid = "uid-9";
    return config;
}

struct ParseCase {
    const char* name;
    std::string text;
    Config expected;
};

// gtest prints a parameter through PrintTo, so a failing case shows its name rather than its
// bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseConfigToml : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseConfigToml, ReadsTheFields) {
    auto config = parse_config_toml(GetParam().text);
    ASSERT_TRUE(config) << config.error().message;
    EXPECT_EQ(*config, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseConfigToml,
    testing::Values(
        ParseCase{"RequiredKeysOnly", "server = \"s\"\nclient_id = \"i\"\nclient_secret = \"c\"\n", config_of("s", "i", "c")},
        ParseCase{"EmptySecret", "server = \"s\"\nclient_id = \"i\"\nclient_secret = \"\"\n", config_of("s", "i", "")},
        ParseCase{"AnyOrderExtraKeysAndTables",
                  "# written by hand\nclient_uid = \"uid-9\"\nport = 8080\ngrant_type = \"client_credentials\"\n"
                  "password = \"ENC:cGFzcw==\"\nusername = \"alice\"\nclient_secret = \"ENC:c2VjcmV0\"\n"
                  "client_id = \"id-1\"\nserver = \"https://api.example.test\"\n[extra]\nserver = 5\n",
                  full_config()},
        ParseCase{"LiteralStrings", "server = 'C:\\path\\n'\nclient_id = '''two\nlines'''\nclient_secret = ''\n",
                  config_of("C:\\path\\n", "two\nlines", "")},
        ParseCase{"MultiLineBasicStrings",
                  "server = \"\"\"\nhttps://\\\n    host\"\"\"\nclient_id = \"\"\"a\"b\"\"\"\nclient_secret = \"\\u00e9\\U0001F600\\t\"\n",
                  config_of("https://host", "a\"b", "\xC3\xA9\xF0\x9F\x98\x80\t")},
        ParseCase{"ChineseText", "server = \"服务器\"\nclient_id = \"客户\"\nclient_secret = \"秘密\"\n",
                  config_of("服务器", "客户", "秘密")}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    std::string text;
    std::string error;
};

// Same as ParseCase: a failing case prints its name.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class ParseConfigTomlRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(ParseConfigTomlRejects, WithTheReadersMessage) {
    auto config = parse_config_toml(GetParam().text);
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().message, GetParam().error);
    EXPECT_TRUE(config.error().causes.empty());
}

// TOML syntax is checked before any field. Fields are then read in field order and a wrong type is
// returned at once, so TypeBeforeMissing reports client_id even though server is missing. A
// missing field is reported only after every present field has passed. Positions are those of the
// value, or of the header for a table.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseConfigTomlRejects,
    testing::Values(
        RejectCase{"Empty", "", "missing field `server` at line 1 column 1"},
        RejectCase{"NoClientSecret", "server = \"s\"\nclient_id = \"i\"\n", "missing field `client_secret` at line 1 column 1"},
        RejectCase{"FirstMissingInFieldOrder", "client_secret = \"c\"\n", "missing field `server` at line 1 column 1"},
        RejectCase{"IntegerServer", "server = 5\nclient_id = \"i\"\nclient_secret = \"c\"\n",
                   "invalid type: integer `5`, expected a string for key `server` at line 1 column 10"},
        RejectCase{"TypeBeforeMissing", "client_id = 5\n",
                   "invalid type: integer `5`, expected a string for key `client_id` at line 1 column 13"},
        RejectCase{"BooleanPassword", "server = \"s\"\nclient_id = \"i\"\nclient_secret = \"c\"\npassword = true\n",
                   "invalid type: boolean `true`, expected a string for key `password` at line 4 column 12"},
        RejectCase{"FloatGrantType", "server = \"s\"\nclient_id = \"i\"\nclient_secret = \"c\"\ngrant_type = 1.5\n",
                   "invalid type: floating-point `1.5`, expected a string for key `grant_type` at line 4 column 14"},
        RejectCase{"DateUid", "server = \"s\"\nclient_id = \"i\"\nclient_secret = \"c\"\nclient_uid = 1979-05-27\n",
                   "invalid type: date `1979-05-27`, expected a string for key `client_uid` at line 4 column 14"},
        RejectCase{"ArrayUsername", "server = \"s\"\nclient_id = \"i\"\nclient_secret = \"c\"\nusername = [\"a\"]\n",
                   "invalid type: array, expected a string for key `username` at line 4 column 12"},
        RejectCase{"TableServer", "client_id = \"i\"\nclient_secret = \"c\"\n[server]\nurl = \"s\"\n",
                   "invalid type: table, expected a string for key `server` at line 3 column 1"},
        RejectCase{"NoValue", "server = \n",
                   "Error while parsing key-value pair: expected value, saw '\\n' at line 1 column 10"},
        RejectCase{"RepeatedKey", "server = \"a\"\nserver = \"b\"\n",
                   "Error while parsing key-value pair: cannot redefine existing string 'server' at line 2 column 10"},
        RejectCase{"RawDel", "server = \"a\x7F\"\n",
                   "Error while parsing string: unescaped control characters other than TAB (U+0009) are explicitly "
                   "prohibited at line 1 column 12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigTomlText, OneLinePerPresentFieldInFieldOrder) {
    EXPECT_EQ(config_toml_text(full_config()),
              "server = \"https://api.example.test\"\n"
              "client_id = \"id-1\"\n"
              "client_secret = \"ENC:c2VjcmV0\"\n"
              "username = \"alice\"\n"
              "password = \"ENC:cGFzcw==\"\n"
              "grant_type = \"client_credentials\"\n"
              "client_uid = \"uid-9\"\n");
    // The absent username, password and client_uid get no line, while the empty client_id and
    // client_secret still do.
    Config without_optionals = config_of("https://s", "", "");
    EXPECT_EQ(config_toml_text(without_optionals),
              "server = \"https://s\"\nclient_id = \"\"\nclient_secret = \"\"\ngrant_type = \"user\"\n");
}

TEST(AppendTomlString, EscapesWhatTomlForbidsRaw) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain https://x/y?a=b", "\"plain https://x/y?a=b\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string_view("\0\x01\x1F", 3), "\"\\u0000\\u0001\\u001f\""},
        {"del\x7F!", "\"del\\u007F!\""},
        {"密码", "\"密码\""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(expected);
        std::string out;
        append_toml_string(out, text);
        EXPECT_EQ(out, expected);
    }
}

TEST(ConfigTomlText, HostileTextsReadBackUnchanged) {
    // The texts include quotes, backslashes, CR and LF, NUL and other controls, DEL, TOML's triple
    // quotes, and a literal backslash-u sequence that must be escaped so it is not read back as an
    // escape.
    const std::string texts[] = {"\"quoted\" \\back\\slash\\", "line\nbreak\r\n", std::string("nul\0\x01\x1b\x1f", 8),
                                 "del\x7F", "tab\tand '''literal''' and \"\"\"basic\"\"\"", "中文 パスワード 🔑", "\\u0041"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Config config = config_of(text, text, text);
        // Every field gets the text, grant_type included, since parsing never checks what
        // grant_type holds.
        config.username = config.password = config.client_uid = config.grant_type = text;
        auto read_back = parse_config_toml(config_toml_text(config));
        ASSERT_TRUE(read_back) << read_back.error().message;
        // Comparing the whole Config shows that every byte of every field survives writing then
        // parsing.
        EXPECT_EQ(*read_back, config);
    }
}

}  // namespace
}  // namespace nuvracli
