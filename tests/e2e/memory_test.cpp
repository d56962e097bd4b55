// What a run costs in memory, and how it ends when there is not enough: the text of a failed
// answer is held about once, whatever its length and framing, and running out of memory on any
// path (reading the command line, receiving an answer, making the report) is a failed command
// with the out-of-memory report in the language and form asked for, never a signal.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "e2e/error_report.h"
#include "e2e/raw_server_cli.h"

namespace nuvracli::e2e {
namespace {

using http::testing::RawServer;
using http::testing::Reply;

constexpr size_t kMiB = size_t{1} << 20;

// `head`, `unit` `count` times, then `tail`; built in place and by doubling what is there:
// filling memory is slow on some machines, and each copy would cost as much.
std::string repeated_between(std::string head, std::string_view unit, size_t count, std::string_view tail) {
    const size_t start = head.size();
    const size_t length = unit.size() * count;
    head.reserve(start + length + tail.size());
    if (count > 0) head += unit;
    while (head.size() - start < length) {
        head.append(head, start, std::min(head.size() - start, start + length - head.size()));
    }
    head += tail;
    return head;
}

// Whether `text` is what repeated_between would build, checked without building it.
bool is_repeated_between(std::string_view text, std::string_view head, std::string_view unit, size_t count,
                         std::string_view tail) {
    if (text.size() != head.size() + unit.size() * count + tail.size()) return false;
    if (!text.starts_with(head) || !text.ends_with(tail)) return false;
    for (size_t i = 0; i < count; ++i) {
        if (text.substr(head.size() + i * unit.size(), unit.size()) != unit) return false;
    }
    return true;
}

// A failed answer's text that JSON writes with escapes, and that form of it.
constexpr std::string_view kFailureText = "line \"quoted\"\t\\ 中文\n";
constexpr std::string_view kFailureTextInJson = R"(line \"quoted\"\t\\ 中文\n)";

// How often kFailureText fills about `mib` MiB.
constexpr size_t failure_count_of(size_t mib) { return mib * kMiB / kFailureText.size(); }

// The text body of a failed answer: `unit` some number of times between `lead` and `end`, and
// the text that the report shows of them, in its text and JSON forms.
struct FailureBody {
    std::string_view content_type;
    std::string_view lead;
    std::string_view unit;
    std::string_view end;
    std::string_view unit_text;
    std::string_view unit_text_in_json;
    std::string_view end_text;  // the same in both forms
};

constexpr FailureBody kUtf8Body{"text/plain", "", kFailureText, "", kFailureText, kFailureTextInJson, ""};

// The bodies whose text is not their bytes as they came; each shows about as many bytes as it has.
constexpr FailureBody kGbkBody{"text/plain; charset=gbk", "", "line \"quoted\"\t\\ \xD6\xD0\xCE\xC4\n", "",
                               kFailureText, kFailureTextInJson, ""};
constexpr FailureBody kLatin1Body{"text/plain; charset=iso-8859-1", "", "line \"quoted\"\t\\ caf\xE9\n", "",
                                  "line \"quoted\"\t\\ café\n", R"(line \"quoted\"\t\\ café\n)", ""};
constexpr FailureBody kByteOrderMarkBody{"text/plain", "\xEF\xBB\xBF", kFailureText, "", kFailureText,
                                         kFailureTextInJson, ""};
constexpr FailureBody kInvalidByteBody{"text/plain", "", kFailureText, "\xFF", kFailureText, kFailureTextInJson,
                                       "\uFFFD"};

enum class Framing { Length, UntilClose };

// A 500 whose body is `body`'s unit `count` times.
std::string failed_answer(const FailureBody& body, size_t count, Framing framing) {
    std::string head = fmt::format("HTTP/1.1 500 Internal Server Error\r\nContent-Type: {}\r\n", body.content_type);
    const size_t length = body.lead.size() + body.unit.size() * count + body.end.size();
    if (framing == Framing::Length) head += fmt::format("Content-Length: {}\r\n", length);
    return repeated_between(head + "\r\n" + std::string(body.lead), body.unit, count, body.end);
}

// How a run ends in one language and form: the out-of-memory report, and the report of
// `group delete 5` failing with a 500, before and after the answer's text.
struct Ending {
    std::string what;
    std::string lang;
    std::vector<std::string> form;
    std::string out_of_memory;
    std::string failure_head;
    std::string failure_tail;
    bool json = false;
};

// Where the failed answer's text stands in a report that an ending is cut from.
constexpr std::string_view kAnswerTextMark = "<the answer's text>";

// The ending of a run in `lang`, in JSON or as text, whose messages are `out_of_memory` and
// `delete_failed`.
Ending ending_in(std::string what, std::string lang, bool json, std::string_view out_of_memory,
                 std::string_view delete_failed) {
    auto report = [&](std::string_view message, const std::vector<std::string>& causes) {
        return json ? json_report(message, causes) : text_report(message, causes, lang);
    };
    const std::string failure =
        report(delete_failed, {"HTTP 500 Internal Server Error : " + std::string(kAnswerTextMark)});
    const size_t mark = failure.find(kAnswerTextMark);
    return {std::move(what),
            lang,
            json ? std::vector<std::string>{"--json"} : std::vector<std::string>{},
            report(out_of_memory, {}),
            failure.substr(0, mark),
            failure.substr(mark + kAnswerTextMark.size()),
            json};
}

const std::vector<Ending>& endings() {
    static const std::vector<Ending> all{
        ending_in("English text", kEnglish, false, "out of memory", "Failed to delete group(ID: 5)"),
        ending_in("Chinese text", kChinese, false, "内存不足", "删除分组(ID: 5) 失败"),
        ending_in("English JSON", kEnglish, true, "out of memory", "Failed to delete group(ID: 5)"),
        ending_in("Chinese JSON", kChinese, true, "内存不足", "删除分组(ID: 5) 失败"),
    };
    return all;
}

// Whether `err` is the ending's report of the failed answer `body` with its unit `count` times.
bool is_failure_report(std::string_view err, const Ending& ending, const FailureBody& body, size_t count) {
    return is_repeated_between(err, ending.failure_head, ending.json ? body.unit_text_in_json : body.unit_text, count,
                               std::string(body.end_text) + ending.failure_tail);
}

// How the program's JSON report opens, whatever it holds.
constexpr std::string_view kJsonReportOpening = "{\n  \"cause\": ";

// Whether `text` begins with a report of the program's own, whole or cut short: with its label
// in either language, or with the opening of its JSON report, or as much of that as there is.
bool opens_a_report(std::string_view text) {
    const size_t json_part = std::min(text.size(), kJsonReportOpening.size());
    return text.starts_with("Error: ") || text.starts_with("错误: ") ||
           (!text.empty() && text.starts_with(kJsonReportOpening.substr(0, json_part)));
}

// Whether any line of `words` begins a report of the program's own.
bool holds_a_report(std::string_view words) {
    for (std::string_view rest = words; !rest.empty();) {
        if (opens_a_report(rest)) return true;
        const size_t end_of_line = rest.find('\n');
        if (end_of_line == std::string_view::npos) break;
        rest.remove_prefix(end_of_line + 1);
    }
    return false;
}

// The sanitizer's shadow memory and quarantine need far more address space than any limit here,
// and change what a peak means.
class MemoryTest : public RawServerCliTest {
protected:
    void SetUp() override {
        RawServerCliTest::SetUp();
#ifdef __SANITIZE_ADDRESS__
        GTEST_SKIP() << "no memory limit or peak means here what it means without the sanitizer";
#endif
    }

    // Runs `args` in the ending's language and form.
    RunResult run_ending(const RawServer& server, std::vector<std::string> args, const Ending& ending, int kib) {
        args.insert(args.end(), ending.form.begin(), ending.form.end());
        return run_limited(server, args, kib, ending.lang);
    }
};

// An answer larger than the memory the run may have: a clear failure, never an abort.
TEST_F(MemoryTest, AnAnswerBeyondTheMemoryOfTheRunIsAFailedCommand) {
    constexpr int kLimitKib = 160 << 10;
    constexpr size_t kBlanks = size_t{192} << 20;
    auto blank_array_after = [](std::string head) { return repeated_between(head + "[", " ", kBlanks, "]"); };
    std::string records = "HTTP/1.1 200 OK\r\n\r\n[{\"name\":\"g\",\"boxRegs\":[";
    while (records.size() < (size_t{12} << 20)) records += R"({"id":1},)";
    records += R"({"id":1}]}])";
    const std::string body_out_of_memory = text_report("Failed to parse Nuvra group list response",
                                                       {"error reading a body from connection", "out of memory"});
    struct Case {
        std::string what;
        std::string reply;
        std::string err;
    };
    const std::vector<Case> cases{
        {"a body with its length",
         blank_array_after(fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n", kBlanks + 2)),
         body_out_of_memory},
        {"a body until the connection closes", blank_array_after("HTTP/1.1 200 OK\r\n\r\n"), body_out_of_memory},
        {"records that outgrow the memory", std::move(records), text_report("out of memory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawServer server([&](const std::string&) { return Reply{.bytes = c.reply, .close = true}; });
        const RunResult result = run_limited(server, {"box", "list", "--all"}, kLimitKib);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
    }
}

// A run short of memory: what it runs, against what answer, under which limit, and how it ends.
struct ShortOfMemory {
    enum class End {
        OutOfMemory,
        // Loading the HTTP library under so small a limit, one of its own libraries writes a
        // complaint first.
        OutOfMemoryAfterALibrarysWords,
        // The report of the failed answer, whole: kFailureText `failure_count` times.
        WholeFailure,
    };
    const char* name;
    std::vector<std::string> args;
    std::function<std::string()> answer;  // made when the test runs, not when it is listed
    int limit_mib;
    End end;
    size_t failure_count = 0;
};

void PrintTo(const ShortOfMemory& c, std::ostream* os) { *os << c.name; }

class RunShortOfMemory : public MemoryTest, public testing::WithParamInterface<ShortOfMemory> {};

// Wherever memory runs out, the run ends with status 1 and the out-of-memory report; where the
// report of a failed answer fits, it is that report, whole.
TEST_P(RunShortOfMemory, EndsInAReportNeverASignal) {
    const ShortOfMemory& c = GetParam();
    const std::string answer = c.answer();
    RawServer server([&](const std::string&) { return Reply{.bytes = answer, .close = true}; });
    for (const Ending& ending : endings()) {
        SCOPED_TRACE(ending.what);
        const RunResult result = run_ending(server, c.args, ending, c.limit_mib << 10);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 1);
        switch (c.end) {
            case ShortOfMemory::End::OutOfMemory: EXPECT_EQ(result.err, ending.out_of_memory); break;
            case ShortOfMemory::End::OutOfMemoryAfterALibrarysWords: {
                const bool ends_in_the_report = result.err.ends_with(ending.out_of_memory);
                EXPECT_TRUE(ends_in_the_report) << result.err;
                if (ends_in_the_report) {
                    const std::string_view words(result.err.data(), result.err.size() - ending.out_of_memory.size());
                    EXPECT_FALSE(holds_a_report(words)) << result.err;
                }
                break;
            }
            case ShortOfMemory::End::WholeFailure:
                EXPECT_TRUE(is_failure_report(result.err, ending, kUtf8Body, c.failure_count)) << result.err.substr(0, 200);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunShortOfMemory,
    testing::Values(
        ShortOfMemory{"TheCommandLineBeforeItIsRead", {"--version"}, [] { return std::string(); }, 32,
                      ShortOfMemory::End::OutOfMemory},
        ShortOfMemory{"AValidAnswerOf85Bytes", {"box", "list", "--all"},
                      [] {
                          return std::string("HTTP/1.1 200 OK\r\nContent-Length: 85\r\n\r\n"
                                             R"([{"name":"group","boxRegs":)"
                                             R"([{"id":1,"alias":"a","boxNo":"b","connectionState":1}]}])");
                      },
                      64, ShortOfMemory::End::OutOfMemoryAfterALibrarysWords},
        ShortOfMemory{"AFailedAnswerOf140MiBWhoseReportFits", {"group", "delete", "5"},
                      [] { return failed_answer(kUtf8Body, failure_count_of(140), Framing::Length); }, 512,
                      ShortOfMemory::End::WholeFailure, failure_count_of(140)},
        ShortOfMemory{"AFailedAnswerReceivedWholeWithNoRoomForItsMessage", {"group", "delete", "5"},
                      [] { return failed_answer(kUtf8Body, failure_count_of(64), Framing::Length); }, 160,
                      ShortOfMemory::End::OutOfMemory},
        ShortOfMemory{"AFailedAnswerBeyondTheMemory", {"group", "delete", "5"},
                      [] { return failed_answer(kUtf8Body, failure_count_of(144), Framing::UntilClose); }, 160,
                      ShortOfMemory::End::OutOfMemory}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeldOnce {
    const char* name;
    FailureBody body;
    Framing framing;
};

void PrintTo(const HeldOnce& c, std::ostream* os) { *os << c.name; }

// A body to a test, so that their runs of 64 MiB answers go side by side, each within its own
// time limit.
class FailedAnswersText : public MemoryTest, public testing::WithParamInterface<HeldOnce> {};

// The message of a failed answer is made from the pieces its text arrived in, decoded there when
// it is not UTF-8 as it stands, and the report goes out in pieces, so that the run's peak is
// about the text's own size (or the body's, when that is larger), with or without a
// Content-Length, in both forms. At this size a text held twice is told apart by the peak, and
// the limit leaves no room for the received bytes to be kept while the text is decoded.
TEST_P(FailedAnswersText, IsHeldAboutOnce) {
    constexpr size_t kCount = failure_count_of(64);
    constexpr int kLimitKib = 288 << 10;
    const auto& [name, body, framing] = GetParam();
    const size_t body_size = body.lead.size() + body.unit.size() * kCount + body.end.size();
    const size_t text_size = body.unit_text.size() * kCount + body.end_text.size();
    const double most_peak = 1.25 * static_cast<double>(std::max(body_size, text_size)) + 32e6;
    // Made for each request, so that this process holds no copy while the child starts.
    RawServer server([&](const std::string&) { return Reply{.bytes = failed_answer(body, kCount, framing), .close = true}; });
    for (const Ending& ending : endings()) {
        if (ending.lang != kEnglish) continue;  // the language costs nothing
        SCOPED_TRACE(ending.what);
        const RunResult result = run_ending(server, {"group", "delete", "5"}, ending, kLimitKib);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(is_failure_report(result.err, ending, body, kCount)) << result.err.substr(0, 200);
        EXPECT_LE(static_cast<double>(result.peak_memory_kib) * 1024, most_peak)
            << "peak " << result.peak_memory_kib / 1024 << " MiB for a text of " << text_size / kMiB << " MiB";
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, FailedAnswersText,
                         testing::Values(HeldOnce{"Utf8WithItsLength", kUtf8Body, Framing::Length},
                                         HeldOnce{"Utf8UntilTheClose", kUtf8Body, Framing::UntilClose},
                                         HeldOnce{"GbkByItsLabel", kGbkBody, Framing::Length},
                                         HeldOnce{"Iso88591ByItsLabel", kLatin1Body, Framing::Length},
                                         HeldOnce{"Utf8AfterAByteOrderMark", kByteOrderMarkBody, Framing::Length},
                                         HeldOnce{"Utf8WithOneInvalidByte", kInvalidByteBody, Framing::Length}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvracli::e2e
