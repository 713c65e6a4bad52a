// The text of a selection, of a span of cells and of part of a line, as the clipboard receives it.
//
// A line gives its characters up to its last non-blank cell (all of them when it soft-wraps), each
// followed by its zero-width characters; the spacer halves of wide characters give nothing, and the
// blanks a tab left behind give nothing either, so a tab comes back as the tab character. A line that
// does not soft-wrap ends with a line break when the text reaches its last column, so wrapped
// paragraphs come out as one line each. Block selections drop the trailing white space of every line.

#include "vozizu/terminal/selection/selection_text.h"

#include <cstddef>

#include "vozizu/terminal/selection/selection_range.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal {
namespace {

using unicode::append_utf8;
using unicode::is_white_space;

// Removes the trailing White_Space characters of the UTF-8 text written by `append_utf8` from
// `from` on.
void trim_trailing_white_space(std::string& text, std::size_t from) {
  while (text.size() > from) {
    std::size_t start = text.size() - 1;
    while (start > from && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    char32_t c;
    if (lead < 0x80) {
      c = lead;
    } else {
      const std::size_t length = text.size() - start;
      c = lead & (0xFF >> (length + 1));
      for (std::size_t i = start + 1; i < text.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (!is_white_space(c)) return;
    text.resize(start);
  }
}

bool is_blank(const Cell& cell) { return cell.c == U' ' && cell.zerowidth().empty(); }

// Appends the text of `line` from `first` to `last` (see `line_to_string`) to `text`.
void append_line_text(const Grid& grid, const TabStops& tabs, Line line, Column first, Column last,
                      bool include_wrapped_wide, std::string& text) {
  const Row& row = grid[line];
  const std::size_t columns = grid.columns();
  const bool wraps = contains(row[grid.last_column()].flags, CellFlags::WRAPLINE);

  // A soft-wrapped line keeps its trailing blanks: they are part of the text that continues below.
  std::size_t length = columns;
  if (!wraps) {
    length = 0;
    for (std::size_t i = columns; i > 0; --i) {
      if (!is_blank(row[Column(i - 1)])) {
        length = i;
        break;
      }
    }
  }

  std::size_t column = std::min(first.value, columns);
  if (column < columns && column > 0 && contains(row[Column(column)].flags, CellFlags::WIDE_CHAR_SPACER)) {
    --column;
  }
  const std::size_t stop = std::min(last.value < columns ? last.value + 1 : columns, length);

  bool after_tab = false;
  for (; column < stop; ++column) {
    const Cell& cell = row[Column(column)];
    // The blanks a tab moved over up to the next tab stop are the tab's own fill.
    if (after_tab && cell.c == U' ' && !tabs[Column(column)]) continue;
    after_tab = false;
    if (intersects(cell.flags, kSpacerFlags)) continue;
    append_utf8(text, cell.c);
    for (const char32_t mark : cell.zerowidth()) append_utf8(text, mark);
    after_tab = cell.c == U'\t';
  }

  if (last.value >= columns - 1 && !(length != 0 && contains(row[Column(length - 1)].flags, CellFlags::WRAPLINE))) {
    text += '\n';
  }

  // A wide character that did not fit at the end of this line starts the next one.
  if (stop == columns && columns >= 2 && include_wrapped_wide && line < grid.bottommost_line() &&
      contains(row[grid.last_column()].flags, CellFlags::LEADING_WIDE_CHAR_SPACER)) {
    append_utf8(text, grid[Point(line + 1, Column(0))].c);
  }
}

}  // namespace

std::string line_to_string(const Term& term, Line line, Column first, Column last, bool include_wrapped_wide) {
  std::string text;
  append_line_text(term.grid(), term.tabs(), line, first, last, include_wrapped_wide, text);
  return text;
}

std::string bounds_to_string(const Term& term, Point start, Point end) {
  const Grid& grid = term.grid();
  std::string text;
  for (Line line = start.line; line <= end.line; ++line) {
    const Column first = line == start.line ? start.column : Column(0);
    const Column last = line == end.line ? end.column : grid.last_column();
    append_line_text(grid, term.tabs(), line, first, last, line == end.line, text);
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::optional<std::string> selection_to_string(const Term& term) {
  const std::optional<Selection>& selection = term.selection();
  if (!selection) return std::nullopt;
  const std::optional<SelectionRange> range = selection->to_range(term);
  if (!range) return std::nullopt;

  switch (selection->kind()) {
    case SelectionKind::Simple:
    case SelectionKind::Semantic: return bounds_to_string(term, range->start, range->end);
    case SelectionKind::Lines: return bounds_to_string(term, range->start, range->end) + '\n';
    case SelectionKind::Block: {
      std::string text;
      for (Line line = range->start.line; line <= range->end.line; ++line) {
        // A block starting at column 0 takes a wide character that wrapped with the next line.
        const bool include_wrapped_wide = line == range->end.line || range->start.column.value != 0;
        if (line != range->start.line) text += '\n';
        const std::size_t line_start = text.size();
        append_line_text(term.grid(), term.tabs(), line, range->start.column, range->end.column, include_wrapped_wide,
                         text);
        trim_trailing_white_space(text, line_start);
      }
      return text;
    }
  }
  return std::nullopt;
}

}  // namespace vozizu::terminal
