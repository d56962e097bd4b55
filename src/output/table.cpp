#include "output/table.h"

#include <algorithm>

#include <utf8proc.h>

#include "base/terminal_text.h"

namespace nuvracli {

namespace {

// utf8proc gives spacing marks (such as the vowel signs of Devanagari) no width, but a terminal
// gives them a column of their own.
size_t char_width(utf8proc_int32_t code) {
    if (utf8proc_category(code) == UTF8PROC_CATEGORY_MC) return 1;
    return static_cast<size_t>(std::max(0, utf8proc_charwidth(code)));
}

bool is_printable_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// The line of a cell up to the next "\n", taken off `rest`.
std::string_view next_line(std::string_view& rest) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

// An empty text is one line.
size_t line_count(std::string_view cell) { return 1 + static_cast<size_t>(std::count(cell.begin(), cell.end(), '\n')); }

// A line's width in columns, and whether a character of it is shown escaped: found in the same
// pass, so that a line with nothing to escape costs no second look when it is written.
struct LineLayout {
    size_t width = 0;
    bool has_escapes = false;
};

LineLayout lay_out(std::string_view line) {
    LineLayout layout{.width = printable_ascii_prefix(line)};
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(line.data()) + layout.width;
    auto remaining = static_cast<utf8proc_ssize_t>(line.size() - layout.width);
    while (remaining > 0) {
        if (is_printable_ascii(*p)) {
            ++layout.width;
            ++p;
            --remaining;
            continue;
        }
        utf8proc_int32_t code = 0;
        utf8proc_ssize_t length = utf8proc_iterate(p, remaining, &code);
        if (length <= 0) {
            // A byte that starts no character counts one column.
            ++layout.width;
            length = 1;
        } else if (is_shown_escaped(static_cast<char32_t>(code))) {
            layout.width += TerminalEscape(static_cast<char32_t>(code)).text().size();
            layout.has_escapes = true;
        } else {
            layout.width += char_width(code);
        }
        p += length;
        remaining -= length;
    }
    return layout;
}

}  // namespace

size_t display_width(std::string_view line) { return lay_out(line).width; }

Table::Table(std::span<const std::string_view> headers)
    : headers_(headers), widths_(headers.size(), 0), rest_(headers.size()) {
    measure_cells(headers_);
}

void Table::measure(std::span<const std::string> cells) { measure_cells(cells); }

void Table::write_head(json::TextSink& out) {
    write_rule(out);
    write_cells(out, headers_);
}

void Table::write_row(json::TextSink& out, std::span<const std::string> cells) { write_cells(out, cells); }

// Missing cells count as empty ones.
template <class Cell>
void Table::measure_cells(std::span<const Cell> cells) {
    for (size_t c = 0; c < std::min(widths_.size(), cells.size()); ++c) {
        std::string_view rest = cells[c];
        do {
            widths_[c] = std::max(widths_[c], display_width(next_line(rest)));
        } while (!rest.empty());
    }
}

template <class Cell>
void Table::write_cells(json::TextSink& out, std::span<const Cell> cells) {
    const size_t columns = widths_.size();
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
        rest_[c] = c < cells.size() ? std::string_view(cells[c]) : std::string_view{};
        height = std::max(height, line_count(rest_[c]));
    }
    for (size_t line = 0; line < height; ++line) {
        out.append("\n|");
        for (size_t c = 0; c < columns; ++c) {
            const std::string_view text = next_line(rest_[c]);
            const LineLayout layout = lay_out(text);
            out.put(' ');
            // Most lines have nothing to escape: they go out as they are, without a second scan.
            if (layout.has_escapes) {
                write_terminal_text(text, [&out](std::string_view piece) { out.append(piece); });
            } else {
                out.append(text);
            }
            // A line wider than its column (one that the first pass did not see) pads with nothing.
            out.append(widths_[c] - std::min(widths_[c], layout.width) + 1, ' ');
            out.put('|');
        }
    }
    out.put('\n');
    write_rule(out);
}

void Table::write_rule(json::TextSink& out) const {
    out.put('+');
    for (size_t width : widths_) {
        out.append(width + 2, '-');
        out.put('+');
    }
}

}  // namespace nuvracli
