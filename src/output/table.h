// Text tables with ASCII borders, measured in display columns.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/text_sink.h"

namespace nuvracli {

// Display columns of a line as a table writes it: East Asian wide and fullwidth characters count
// two; nonspacing and enclosing marks and format characters none; a control character that is
// shown escaped (base/terminal_text.h) the columns of its escape; everything else, spacing marks
// included, one.
size_t display_width(std::string_view line);

// A table laid out in two passes over its rows, so that no row's cells need be kept: first every
// row is measured, then the table is written, each row given again in the same order.
//
// The table: a rule line, the header row, a rule line, then each row followed by a rule line.
// Cells split into lines at "\n"; text aligned left and to the top, its control characters shown
// escaped. No newline after the last rule.
class Table {
public:
    explicit Table(std::span<const std::string_view> headers);

    // First pass.
    void measure(std::span<const std::string> cells);

    // Second pass: the header with its rules, then each row with the rule below it.
    void write_head(json::TextSink& out);
    void write_row(json::TextSink& out, std::span<const std::string> cells);

private:
    template <class Cell>
    void measure_cells(std::span<const Cell> cells);
    template <class Cell>
    void write_cells(json::TextSink& out, std::span<const Cell> cells);
    void write_rule(json::TextSink& out) const;

    std::span<const std::string_view> headers_;
    std::vector<size_t> widths_;
    std::vector<std::string_view> rest_;  // while a row is written: what is left of each cell
};

}  // namespace nuvracli
