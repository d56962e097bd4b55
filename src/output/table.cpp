#include "output/table.h"

#include <algorithm>

#include <utf8proc.h>

namespace nuvracli {

size_t display_width(std::string_view line) {
    size_t width = 0;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
    auto remaining = static_cast<utf8proc_ssize_t>(line.size());
    while (remaining > 0) {
        utf8proc_int32_t code = 0;
        utf8proc_ssize_t length = utf8proc_iterate(p, remaining, &code);
        if (length <= 0) {
            // A byte that starts no character counts one column.
            ++width;
            length = 1;
        } else {
            width += static_cast<size_t>(std::max(0, utf8proc_charwidth(code)));
        }
        p += length;
        remaining -= length;
    }
    return width;
}

namespace {

using CellLines = std::vector<std::string_view>;

// An empty text is one empty line.
CellLines split_lines(std::string_view cell) {
    CellLines lines;
    for (;;) {
        size_t end = cell.find('\n');
        lines.push_back(cell.substr(0, end));
        if (end == std::string_view::npos) return lines;
        cell.remove_prefix(end + 1);
    }
}

template <class Cells>
std::vector<CellLines> split_row(const Cells& cells, size_t columns) {
    std::vector<CellLines> row(columns, CellLines{""});
    for (size_t c = 0; c < std::min(columns, cells.size()); ++c) row[c] = split_lines(cells[c]);
    return row;
}

void append_row(std::string& out, const std::vector<CellLines>& row, const std::vector<size_t>& widths) {
    size_t height = 0;
    for (const auto& cell : row) height = std::max(height, cell.size());
    for (size_t line = 0; line < height; ++line) {
        out += "\n|";
        for (size_t c = 0; c < row.size(); ++c) {
            std::string_view text = line < row[c].size() ? row[c][line] : std::string_view{};
            out += ' ';
            out += text;
            out.append(widths[c] - display_width(text) + 1, ' ');
            out += '|';
        }
    }
}

}  // namespace

std::string render_table(std::span<const std::string_view> headers,
                         const std::vector<std::vector<std::string>>& rows) {
    const size_t columns = headers.size();
    std::vector<std::vector<CellLines>> lines;
    lines.reserve(rows.size() + 1);
    lines.push_back(split_row(headers, columns));
    for (const auto& row : rows) lines.push_back(split_row(row, columns));

    std::vector<size_t> widths(columns, 0);
    for (const auto& row : lines) {
        for (size_t c = 0; c < columns; ++c) {
            for (auto text : row[c]) widths[c] = std::max(widths[c], display_width(text));
        }
    }

    std::string rule = "+";
    for (size_t width : widths) rule += std::string(width + 2, '-') + "+";

    std::string out = rule;
    for (const auto& row : lines) {
        append_row(out, row, widths);
        out += '\n';
        out += rule;
    }
    return out;
}

}  // namespace nuvracli
