// Reading a large grouped box list answer into the real records.
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "api/box_api.h"
#include "json/record.h"

namespace nuvracli {
namespace {

// 2,000 groups of 100 boxes give the 200,000 boxes. The check in the timed loop compares the group
// count with kGroups.
constexpr int kGroups = 2'000;
constexpr int kBoxesPerGroup = 100;

// About 55 MB: 200,000 boxes with every field given, in groups as the platform lists them.
std::string grouped_box_answer() {
    // Commas go only before each element after the first, in the outer and inner loops alike, so
    // the text stays valid JSON with no trailing comma.
    std::string text = "[";
    for (int g = 0; g < kGroups; ++g) {
        if (g > 0) text += ",";
        fmt::format_to(std::back_inserter(text), R"({{"id":{},"name":"Group {}","node":"n{}","boxRegs":[)",
                       g + 1, g, g % 7);
        for (int b = 0; b < kBoxesPerGroup; ++b) {
            // Box numbers run from 0 to 199,999 across groups. Group 3, box 5 gives 305, so its id
            // is the text "1000305" and its boxNo NV00000305.
            int id = g * kBoxesPerGroup + b;
            if (b > 0) text += ",";
            fmt::format_to(std::back_inserter(text),
                           R"({{"id":"{}","alias":"\u7bb1 {}","boxNo":"NV{:08}","boxType":{},"connState":{},)"
                           R"("net":{},"carrier":"C{}","boxnet":{},"alarmCount":{},"disabled":false,"mode":{},)"
                           R"("powerLost":{},"favorite":false,"shared":{},"given":false,"owned":true,"isCellular":{},)"
                           R"("has_expired":false}})",
                           1000000 + id, id, id, id % 12, id % 5, id % 6, id % 3, id % 4, id % 17, id % 2,
                           id % 9 == 0 ? "true" : "false", id % 3 == 0 ? "true" : "false",
                           id % 2 == 0 ? "true" : "false");
        }
        text += "]}";
    }
    text += "]";
    return text;
}

void BM_ReadGroupedBoxList(benchmark::State& state) {
    // The text is built once before the loop, so the timed region holds only the reading.
    const std::string text = grouped_box_answer();
    for (auto _ : state) {
        auto groups = json::parse_whole(text, [](json::Reader& r) { return json::read_list<BoxGroupList>(r); });
        // A failed read or a wrong group count marks the run as an error rather than reporting a
        // figure for a partial read.
        if (!groups || groups->size() != kGroups) state.SkipWithError("the answer did not read");
        benchmark::DoNotOptimize(groups);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadGroupedBoxList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvracli
