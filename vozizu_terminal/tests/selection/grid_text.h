#pragma once
// Line fixtures for the selection, search and motion tests: text laid out on a terminal's grid as
// printing would leave it, without going through the printing code.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/utf8.h"
#include "vozizu/unicode/width.h"

namespace vozizu::terminal::testing {

// Writes `text` from column 0 of `line`: a line that overflows soft-wraps (WRAPLINE on its last cell)
// and goes on at column 0 of the next line; '\n' goes on at the next line without a wrap; wide
// characters take a WIDE_CHAR cell and a WIDE_CHAR_SPACER cell, and one that does not fit in the last
// column leaves a LEADING_WIDE_CHAR_SPACER there and wraps; zero-width characters join the cell
// before; '\t' is stored and the blanks up to the next multiple of 8 are left as they are.
// Returns the point after the last character written.
inline Point write_text(Term& term, Line line, std::u32string_view text) {
  Grid& grid = TermTestPeer::grid(term);
  const std::size_t columns = grid.columns();
  std::size_t column = 0;
  Point last_written(line, Column(0));
  const auto wrap = [&](CellFlags extra) {
    Cell& last = grid.cell_mut(Point(line, Column(columns - 1)));
    last.flags |= CellFlags::WRAPLINE | extra;
    ++line;
    column = 0;
  };
  for (const char32_t c : text) {
    if (c == U'\n') {
      ++line;
      column = 0;
      continue;
    }
    const int width = c == U'\t' ? 1 : unicode::char_width(c);
    if (width == 0) {
      grid.cell_mut(last_written).writable_extra().zerowidth.push(c);
      continue;
    }
    if (column + static_cast<std::size_t>(width) > columns) {
      if (width == 2 && column == columns - 1) {
        grid.cell_mut(Point(line, Column(column))).c = U' ';
        wrap(CellFlags::LEADING_WIDE_CHAR_SPACER);
      } else {
        wrap(CellFlags::None);
      }
    }
    Cell& cell = grid.cell_mut(Point(line, Column(column)));
    cell.c = c;
    last_written = Point(line, Column(column));
    if (width == 2) {
      cell.flags |= CellFlags::WIDE_CHAR;
      Cell& spacer = grid.cell_mut(Point(line, Column(column + 1)));
      spacer.c = U' ';
      spacer.flags |= CellFlags::WIDE_CHAR_SPACER;
    }
    column += static_cast<std::size_t>(width);
    if (c == U'\t') column = std::min(columns - 1, (column + 7) / 8 * 8);
    // A full line wraps only when more text follows; the next character triggers it.
  }
  return Point(line, Column(column));
}

// A terminal with the default semantic escape characters and `history` lines of blank history.
struct TextFixture : TermFixture {
  explicit TextFixture(std::size_t columns = 10, std::size_t lines = 5, std::size_t history = 0)
      : TermFixture(TermSize{columns, lines}, options()) {
    add_history(history);
  }

  static TermOptions options() { return default_options(); }

  // Writes `text` from column 0 of `line` (see `write_text`).
  TextFixture& text(std::int32_t line, std::u32string_view text) {
    write_text(term, Line(line), text);
    return *this;
  }
};

inline constexpr auto& pt = at;

// The halves of a cell, short for the selection tables.
inline constexpr Side L = Side::Left;
inline constexpr Side R = Side::Right;

inline std::string utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    unicode::append_utf8(out, c);
  }
  return out;
}

}  // namespace vozizu::terminal::testing

// Points print as (line, column) in test failures.
namespace vozizu::terminal {
inline void PrintTo(const Point& point, std::ostream* os) {
  *os << "(" << point.line.value << ", " << point.column.value << ")";
}
}  // namespace vozizu::terminal
