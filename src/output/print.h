// Writing results on standard output in the program's fixed forms, as they are produced.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "json/raw_value.h"
#include "json/record.h"
#include "output/standard_output.h"
#include "output/table.h"

namespace nuvracli {

// A status message: the line itself in text mode, {"status":"ok","message":"..."} in JSON mode.
Status print_status(std::string_view message, OutputMode mode);

// A free-form value as pretty JSON and a newline; the same in both modes.
Status print_json(json::RawValue value, OutputMode mode);

// Pretty JSON made by `write` on a writer, then a newline; the same in both modes.
template <class Write>
Status print_pretty_json(Write write) {
    StandardOutput& out = standard_output();
    json::Writer w(out, json::Writer::Style::Pretty);
    write(w);
    out.put('\n');
    return out.flush();
}

// A single record as pretty JSON and a newline; the same in both modes.
template <class Record>
Status print_record(const Record& record) {
    return print_pretty_json([&](json::Writer& w) { record.serialize(w); });
}

// Records (or pointers to records) as one pretty JSON array and a newline, in either mode: for the
// answers whose JSON form differs from their table, or that have no table.
template <class Records>
Status print_records_json(const Records& records) {
    return print_pretty_json([&](json::Writer& w) { json::write_list(w, records); });
}

// The table of records (or pointers to records) without a newline after it. A row type has
// `static std::span<const std::string_view> headers()` and
// `static std::vector<std::string> cells(const Record&)`; each row's cells are made once to
// measure the columns and once more to be written.
template <class Row, class Records>
void write_table(json::TextSink& out, const Records& records) {
    Table table(Row::headers());
    for (const auto& record : records) table.measure(Row::cells(json::record_in(record)));
    table.write_head(out);
    for (const auto& record : records) table.write_row(out, Row::cells(json::record_in(record)));
}

// A list: "(empty)" or the table in text mode, a pretty JSON array of the records in JSON mode.
template <class Row, class Records>
Status print_list(const Records& records, OutputMode mode) {
    if (mode == OutputMode::json) return print_records_json(records);
    if (records.empty()) return write_stdout("(empty)\n");
    StandardOutput& out = standard_output();
    write_table<Row>(out, records);
    out.put('\n');
    return out.flush();
}

}  // namespace nuvracli
