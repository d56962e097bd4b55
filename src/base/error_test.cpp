/*
 * Tests CliError chaining and the exact error report in text and JSON for a table of cases. It
 * then checks that print_error and print_fixed_error put on standard error exactly what
 * format_error_report builds. The expected strings assume English labels.
 */
#include "base/error.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

TEST(CliError, WrapKeepsTheOldChainBeneathTheContext) {
    // After wrap, the context comes first, the old message second and the old cause third, so
    // chain lists all three outermost first.
    CliError inner{"error decoding response body", {"missing field `id` at line 1 column 2"}};
    CliError outer = std::move(inner).wrap("Failed to parse location response");
    EXPECT_EQ(outer.chain(), (std::vector<std::string>{"Failed to parse location response",
                                                       "error decoding response body",
                                                       "missing field `id` at line 1 column 2"}));
}

struct ReportCase {
    const char* name;
    CliError error;
    OutputMode mode;
    const char* expected;
};

// Lets a failing parameterized case be named in the output by its name rather than by its fields.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ErrorReport : public testing::TestWithParam<ReportCase> {};

// The report must match byte for byte. In JSON, no causes gives null rather than an empty list,
// and the keys come in the order cause, message, status. In text, each cause sits two spaces in
// under the Error line.
TEST_P(ErrorReport, IsExact) {
    EXPECT_EQ(format_error_report(GetParam().error, GetParam().mode), GetParam().expected);
}

// The process language is English here: tests run without a Chinese locale (see CMake).
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReport,
    testing::Values(
        ReportCase{"OneEntryText", {"Resource not found: ", {}}, OutputMode::text, "Error: Resource not found: \n"},
        ReportCase{"OneEntryJson", {"boom", {}}, OutputMode::json,
                   "{\n  \"cause\": null,\n  \"message\": \"boom\",\n  \"status\": \"error\"\n}\n"},
        ReportCase{"ThreeEntriesText", {"Failed to parse location response", {"error decoding response body", "expected value at line 1 column 1"}}, OutputMode::text,
                   "Error: Failed to parse location response\n"
                   "  Cause: error decoding response body\n"
                   "  Cause: expected value at line 1 column 1\n"},
        ReportCase{"ThreeEntriesJson", {"ctx", {"a", "b"}}, OutputMode::json,
                   "{\n  \"cause\": [\n    \"a\",\n    \"b\"\n  ],\n  \"message\": \"ctx\",\n  \"status\": \"error\"\n}\n"},
        ReportCase{"QuoteAndNewlineText", {"say \"hi\"\nnow", {}}, OutputMode::text, "Error: say \"hi\"\nnow\n"},
        // A failed answer's body may hold what a terminal would act on: shown escaped in text, as
        // JSON escapes it (C0 only) in JSON.
        ReportCase{"ControlCharactersText", {"ctx", {"HTTP 500 Internal Server Error : \x1b]0;x\x07\x1b[2J\r\nnext\x7f\xc2\x9b"}},
                   OutputMode::text,
                   "Error: ctx\n"
                   "  Cause: HTTP 500 Internal Server Error : \\u{1b}]0;x\\u{7}\\u{1b}[2J\\u{d}\nnext\\u{7f}\\u{9b}\n"},
        ReportCase{"ControlCharactersJson", {"\x1b[2J\x7f\xc2\x9b", {}}, OutputMode::json,
                   "{\n  \"cause\": null,\n  \"message\": \"\\u001b[2J\x7f\xc2\x9b\",\n  \"status\": \"error\"\n}\n"},
        ReportCase{"QuoteAndNewlineJson", {"say \"hi\"\nnow", {"tab\there"}}, OutputMode::json,
                   "{\n  \"cause\": [\n    \"tab\\there\"\n  ],\n  \"message\": \"say \\\"hi\\\"\\nnow\",\n  \"status\": \"error\"\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// What reaches standard error is the report, whatever the length of its texts: pieces longer
// than the stream's own buffer, and escapes on either side of its bounds.
TEST(PrintError, WritesTheReportOnStandardError) {
    std::string long_text;
    // At about 64 KiB the text is several times the stream's 16 KiB buffer. The three pieces
    // differ in length, so quotes, newlines and escape bytes fall at shifting offsets within it.
    for (int i = 0; long_text.size() < (64 << 10); ++i) {
        long_text += i % 3 == 0 ? "\"quoted\"\n" : i % 3 == 1 ? "plain text " : "\x1b[2J\xc2\x9b ";
    }
    const std::vector<CliError> errors{
        {"boom", {}},
        {"ctx", {"a", "b"}},
        {long_text, {std::string(40 << 10, 'x'), long_text}},
    };
    for (const CliError& error : errors) {
        for (OutputMode mode : {OutputMode::text, OutputMode::json}) {
            // The trace holds only the first 20 characters of the message and the mode, so the
            // long message does not swamp the failure output.
            SCOPED_TRACE(error.message.substr(0, 20) + (mode == OutputMode::text ? ", text" : ", JSON"));
            testing::internal::CaptureStderr();
            print_error(error, mode);
            // format_error_report gathers the same pieces that print_error streams, so it serves
            // as the expected output.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), format_error_report(error, mode));
        }
    }
}

TEST(PrintFixedError, IsTheReportOfItsMessageAlone) {
    // The report must use the English text: it equals the report of an error whose message is the
    // English text alone, with no causes.
    constexpr Msg kFixed{"内存不足", "out of memory"};
    for (OutputMode mode : {OutputMode::text, OutputMode::json}) {
        SCOPED_TRACE(mode == OutputMode::text ? "text" : "JSON");
        testing::internal::CaptureStderr();
        print_fixed_error(kFixed, mode);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), format_error_report(CliError{"out of memory", {}}, mode));
    }
}

}  // namespace
}  // namespace nuvracli
