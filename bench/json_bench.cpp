// Reading and writing a large response body: 200,000 box-like records, about 50 MB.
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "box_like_record.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

using namespace nuvracli;

constexpr int kRecords = 200'000;

// Deterministic records of mixed kinds: identifiers as numbers and strings, texts with and without
// escapes, codes, flags, floats, a raw object, lists and an unknown key now and then.
const std::string& body() {
    static const std::string text = [] {
        std::string out = "[";
        for (int i = 0; i < kRecords; ++i) {
            if (i > 0) out += ",\n";
            out += fmt::format(
                R"({{"id":{},"alias":"Box {} \u5317","boxNo":"NV{:08}","boxType":{},"connState":{},)"
                R"("dataType":16,"carrier":"C{}","boxnet":{},"alarmCount":{},"disabled":{},"shared":{},)"
                R"("grpId":"{}","updated":{},"longitude":{},"latitude":{},"params":{{"mode":{}}},)"
                R"("values":[{},"v"],"parts":[{{"uid":{}}}],"owner":null{}}})",
                i % 2 ? fmt::format("{}", 1000000 + i) : fmt::format("\"{}\"", 1000000 + i), i, i, i % 12,
                i % 5, i % 7, i % 3, i % 50, i % 2 ? "true" : "false", i % 3 ? "false" : "true", i % 1000,
                1700000000000LL + i, 121.4737 + i * 1e-6, 31.2304 - i * 1e-6, i % 4, i, i,
                i % 10 == 0 ? R"(,"extra":{"nested":[1,{"k":"v"}]})" : "");
        }
        out += "]";
        return out;
    }();
    return text;
}

std::vector<testing::BoxLike> read_all() {
    json::Reader r(body());
    auto records = json::read_list<testing::BoxLike>(r);
    if (!records) throw std::runtime_error(records.error().text());
    return std::move(*records);
}

// The records are freed outside the timed region: the program frees them once, at its end. One
// read before the timing lets the heap grow first, so that the figure is the reader's own and not
// the kernel's first touch of the memory (reported separately as BM_ReadRecordsCold).
void BM_ReadRecords(benchmark::State& state) {
    body();
    read_all();
    for (auto _ : state) {
        auto records = read_all();
        benchmark::DoNotOptimize(records.data());
        state.PauseTiming();
        records = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body().size()));
    state.counters["body_MB"] = static_cast<double>(body().size()) / 1e6;
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

// A fresh process: the first read, memory untouched before it.
void BM_ReadRecordsCold(benchmark::State& state) {
    body();
    for (auto _ : state) {
        auto records = read_all();
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_ReadRecordsCold)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ParseValue(benchmark::State& state) {
    body();
    for (auto _ : state) {
        auto value = json::parse(body());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_ParseValue)->Unit(benchmark::kMillisecond);

void BM_SkipValue(benchmark::State& state) {
    body();
    for (auto _ : state) {
        json::Reader r(body());
        auto skipped = r.skip_value();
        benchmark::DoNotOptimize(skipped);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_SkipValue)->Unit(benchmark::kMillisecond);

void BM_WriteRecords(benchmark::State& state) {
    const auto records = read_all();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json::pretty_list(records);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
