#pragma once
// Reading a grid back as text that shows its structure, for the resize and reflow tests.
//
// A row reads as its characters (each followed by its zero-width characters) with trailing spaces
// trimmed; the spacer after a wide character is left out, a leading wide-character spacer reads "~",
// and a row whose last cell carries WRAPLINE ends with "\". Logical lines join the rows of a wrapped run.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal::testing {

using unicode::append_utf8;

// The characters of a row without the structure marks; trailing spaces are kept.
inline std::string row_chars(const Row& row) {
  std::string text;
  for (const Cell& cell : row.cells()) {
    if (intersects(cell.flags, CellFlags::WIDE_CHAR_SPACER | CellFlags::LEADING_WIDE_CHAR_SPACER)) continue;
    append_utf8(text, cell.c);
    for (const char32_t mark : cell.zerowidth()) append_utf8(text, mark);
  }
  return text;
}

inline bool row_wraps(const Row& row) { return intersects(row.cells().back().flags, CellFlags::WRAPLINE); }

inline std::string row_text(const Row& row) {
  std::string text;
  for (const Cell& cell : row.cells()) {
    if (intersects(cell.flags, CellFlags::WIDE_CHAR_SPACER)) continue;
    if (intersects(cell.flags, CellFlags::LEADING_WIDE_CHAR_SPACER)) {
      text += '~';
      continue;
    }
    append_utf8(text, cell.c);
    for (const char32_t mark : cell.zerowidth()) append_utf8(text, mark);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  if (row_wraps(row)) text += '\\';
  return text;
}

// The history lines, oldest first.
inline std::vector<std::string> history_rows(const Grid& grid) {
  std::vector<std::string> rows;
  for (Line line = grid.topmost_line(); line < Line(0); ++line) rows.push_back(row_text(grid[line]));
  return rows;
}

// The screen lines, top first.
inline std::vector<std::string> screen_rows(const Grid& grid) {
  std::vector<std::string> rows;
  for (Line line(0); line <= grid.bottommost_line(); ++line) rows.push_back(row_text(grid[line]));
  return rows;
}

// The text of every wrapped run from the topmost line down, trailing spaces trimmed; trailing empty
// lines are left out.
inline std::vector<std::string> logical_lines(const Grid& grid) {
  std::vector<std::string> lines;
  std::string current;
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    current += row_chars(grid[line]);
    if (row_wraps(grid[line])) continue;
    current.erase(current.find_last_not_of(' ') + 1);
    lines.push_back(std::move(current));
    current.clear();
  }
  if (!current.empty()) lines.push_back(std::move(current));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Feeds text through the printing path; '\n' is a carriage return and a line feed.
inline void feed_text(Term& term, std::u32string_view text) {
  for (const char32_t c : text) {
    if (c == U'\n') {
      term.carriage_return();
      term.linefeed();
    } else {
      term.input(c);
    }
  }
}

}  // namespace vozizu::terminal::testing
