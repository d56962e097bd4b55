/*
 * Builds two large, deterministic JSON bodies by formatting each row or box straight onto the end
 * of one growing string, then programs them as the fake platform's answers for the history query
 * and the grouped box list. Every value comes from the row or box index alone, so two runs yield
 * the same bytes.
 */
#include "fake_platform/large_answers.h"

#include <cstdint>

#include <fmt/format.h>

namespace nuvracli::fake {

namespace {

// Sizes of the programmed answers: 200 groups of 1,000 boxes make 200,000 boxes in all.
constexpr std::size_t kHistoryRows = 720'000;
constexpr std::size_t kBoxGroups = 200;
constexpr std::size_t kBoxesPerGroup = 1'000;

constexpr const char* kStates[] = {"run", "idle", "fault", "warm-up"};

// Row i is stamped 5,000 ms after row i-1 and holds a decimal from i % 17 and i % 100, a signed
// value in -500..499, a state cycling through the four names, a null, a flag true every third row,
// and q in 0..6. Example: i = 3 gives t 1,700,000,015,000, 23.3, -497, "warm-up", true, q 3.
void append_history_row(std::string& out, std::size_t i) {
    const std::int64_t time = 1'700'000'000'000 + static_cast<std::int64_t>(i) * 5'000;
    fmt::format_to(std::back_inserter(out),
                   R"({{"t":{},"c":[{}.{},{},"{}",null,{},{{"q":{},"unit":"kPa"}}]}})", time, 20 + i % 17, i % 100,
                   static_cast<std::int64_t>(i % 1'000) - 500, kStates[i % 4], i % 3 == 0 ? "true" : "false", i % 7);
}

// Example: id 100,000 gives boxNo "NV00100000", boxType 0, connState 1 (even ids get 1, odd ids
// 3), net 1, alarmCount 1 and shared true, since every tenth id is shared.
void append_box(std::string& out, std::size_t id) {
    fmt::format_to(std::back_inserter(out),
                   R"({{"id":{},"alias":"Gateway {}","boxNo":"NV{:08}","boxType":{},"connState":{},"net":{},)"
                   R"("alarmCount":{},"favorite":false,"shared":{}}})",
                   id, id, id, id % 4, id % 2 == 0 ? 1 : 3, 1 + id % 5, id % 3, id % 10 == 0 ? "true" : "false");
}

}  // namespace

std::string large_history_answer(std::size_t rows) {
    std::string out = R"({"rows":[)";
    for (std::size_t i = 0; i < rows; ++i) {
        // Commas go only between rows, so zero rows still gives the valid body {"rows":[]}.
        if (i > 0) out += ',';
        append_history_row(out, i);
    }
    return out + "]}";
}

std::string large_grouped_boxes(std::size_t groups, std::size_t boxes_per_group) {
    std::string out = "[";
    for (std::size_t g = 0; g < groups; ++g) {
        if (g > 0) out += ',';
        fmt::format_to(std::back_inserter(out), R"({{"id":"{}","name":"Site {}","node":"n{}","boxRegs":[)", g + 1,
                       g + 1, g + 1);
        for (std::size_t b = 0; b < boxes_per_group; ++b) {
            if (b > 0) out += ',';
            // Ids run on across groups: group g, box b gets 100,000 + g × boxes_per_group + b, so
            // with 1,000 per group the first box of the second group is 101,000 and no id repeats.
            append_box(out, 100'000 + g * boxes_per_group + b);
        }
        out += "]}";
    }
    return out + "]";
}

// Both bodies are built here, while the answers are programmed, not while a request is answered.
void program_large_answers(FakePlatform& platform) {
    platform.on("POST", "/hs/v2/hdata/get", Reply::json(large_history_answer(kHistoryRows)));
    platform.on("GET", "/api/client/v2/box/grouped?lite=true",
                Reply::json(large_grouped_boxes(kBoxGroups, kBoxesPerGroup)));
}

}  // namespace nuvracli::fake
