// Text tables with ASCII borders, measured in display columns.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nuvracli {

// Display columns of a line: East Asian wide and fullwidth characters count two, zero-width none.
size_t display_width(std::string_view line);

// The table: a rule line, the header row, a rule line, then each row followed by a rule line.
// Cells split into lines at "\n"; text aligned left and to the top. No newline after the last rule.
std::string render_table(std::span<const std::string_view> headers,
                         const std::vector<std::vector<std::string>>& rows);

}  // namespace nuvracli
