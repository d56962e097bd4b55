// Writing results on standard output in the program's fixed forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/record.h"
#include "json/value.h"
#include "output/table.h"

namespace nuvracli {

// Writes the bytes to standard output and flushes; a failed write (a closed pipe) is an error.
Status write_stdout(std::string_view text);

// A status message: the line itself in text mode, {"status":"ok","message":"..."} in JSON mode.
Status print_status(std::string_view message, bool text_mode);

// A free-form value as pretty JSON and a newline; the same in both modes.
Status print_json(const json::Value& value, bool text_mode);

// A single record as pretty JSON and a newline; the same in both modes.
template <class Record>
Status print_record(const Record& record) {
    json::Writer w(json::Writer::Style::Pretty);
    record.serialize(w);
    return write_stdout(w.take() + "\n");
}

// Records (or pointers to records) as one pretty JSON array and a newline, in either mode: for the
// answers whose JSON form differs from their table, or that have no table.
template <class Records>
Status print_records_json(const Records& records) {
    return write_stdout(json::pretty_list(records) + "\n");
}

// A row type has `static std::span<const std::string_view> headers()` and
// `static std::vector<std::string> cells(const Record&)`.
template <class Row, class Records>
std::string table_of(const Records& records) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(records.size());
    for (const auto& record : records) rows.push_back(Row::cells(record));
    return render_table(Row::headers(), rows);
}

// A list: "(empty)" or the table in text mode, a pretty JSON array of the records in JSON mode.
template <class Row, class Records>
Status print_list(const Records& records, bool text_mode) {
    if (!text_mode) return print_records_json(records);
    if (records.empty()) return write_stdout("(empty)\n");
    return write_stdout(table_of<Row>(records) + "\n");
}

}  // namespace nuvracli
