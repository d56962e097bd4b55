#include "base/error.h"

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

TEST(CliError, WrapKeepsTheOldChainBeneathTheContext) {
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

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ErrorReport : public testing::TestWithParam<ReportCase> {};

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
        ReportCase{"QuoteAndNewlineJson", {"say \"hi\"\nnow", {"tab\there"}}, OutputMode::json,
                   "{\n  \"cause\": [\n    \"tab\\there\"\n  ],\n  \"message\": \"say \\\"hi\\\"\\nnow\",\n  \"status\": \"error\"\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvracli
