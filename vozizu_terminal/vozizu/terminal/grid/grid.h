#pragma once
// One screen buffer with its scrollback history.
//
// A grid owns a `Storage` ring of rows, the writing cursor and the saved cursor, its size, the viewport
// offset into the history (`display_offset`, 0 = the viewport shows the screen) and the most history
// lines it keeps (`max_scroll_limit`). The primary screen has a configured limit, the alternate screen 0.
//
// Rows enter the history only when a region that starts at line 0 scrolls up: the ring rotates (the
// top line becomes line -1) and grows by the new history lines until the limit; at the limit the
// oldest history row is reused as the new bottom line. Regions below the top move rows by swapping,
// never by copying cells.
//
// Invariants: the storage's visible lines equal `lines_`; every row has `columns_` cells (outside a
// resize); the history size never exceeds `max_scroll_limit_`; `display_offset_` never exceeds the
// history size after any operation that changes either.

#include <cassert>
#include <cstddef>

#include "vozizu/terminal/grid/cursor.h"
#include "vozizu/terminal/grid/row.h"
#include "vozizu/terminal/grid/storage.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {

class Grid {
 public:
  // `lines` rows of `columns` default cells, default cursors, no history.
  Grid(std::size_t lines, std::size_t columns, std::size_t max_scroll_limit);

  // The cursor printing writes with, and the one the save-cursor operations store.
  GridCursor cursor;
  GridCursor saved_cursor;

  const Row& operator[](Line line) const { return raw_.row(line); }
  const Cell& operator[](Point point) const { return raw_.row(point.line)[point.column]; }
  Row& row_mut(Line line) { return raw_.row_mut(line); }
  // Writable cell; raises its row's occupied count.
  Cell& cell_mut(Point point) { return raw_.row_mut(point.line).cell_mut(point.column); }

  std::size_t columns() const { return columns_; }
  std::size_t screen_lines() const { return lines_; }
  std::size_t total_lines() const { return raw_.len(); }
  std::size_t history_size() const { return raw_.history_size(); }
  Line topmost_line() const { return Line(-static_cast<std::int32_t>(history_size())); }
  Line bottommost_line() const { return Line(static_cast<std::int32_t>(lines_) - 1); }
  Column last_column() const { return Column(columns_ - 1); }
  GridDimensions dimensions() const { return {columns_, lines_, raw_.len()}; }

  std::size_t display_offset() const { return display_offset_; }
  // Moves the viewport; the caller keeps the offset within the history size.
  void set_display_offset(std::size_t offset) {
    assert(offset <= history_size());
    display_offset_ = offset;
  }
  std::size_t max_scroll_limit() const { return max_scroll_limit_; }

  const Storage& raw() const { return raw_; }

  // Drops the whole history; the viewport is the caller's to move back to the bottom.
  void clear_history() { raw_.shrink_lines(history_size()); }
  // For the reference-test dump of a copy: drops the rows beyond the used lines (rotating the ring to
  // start at 0) and adds empty rows until the grid holds its screen lines plus its history limit.
  void initialize_all();
  // Drops the rows beyond the used lines.
  void truncate() { raw_.truncate(); }

  // Moves the content of `region` up by `lines` (at most the region's height): blank lines appear at the
  // region's bottom. A region starting at line 0 pushes its top lines into the history.
  void scroll_up(LineRange region, std::size_t lines);
  // Moves the content of `region` down by `lines` (at most the region's height): blank lines appear at
  // the region's top. The history is never touched.
  void scroll_down(LineRange region, std::size_t lines);

  // Pushes the screen's text into the history and leaves the screen blank.
  void clear_viewport();

  // Full reset: no history, viewport at the bottom, default cursors, blank screen.
  void reset();
  // Reset lines [0, line) / [line, screen lines) / every screen line, with the cursor's template.
  void reset_lines_above(Line line);
  void reset_lines_below(Line line);
  void reset_screen_lines();

  // Sets the history limit, dropping the oldest lines beyond it and clamping the viewport.
  void update_history(std::size_t limit);

  // Resizes to `lines` x `columns` (both at least 1). With `reflow`, soft-wrapped lines are re-joined
  // when the grid widens and long lines wrapped again when it narrows, and the cursor stays on its text;
  // without, rows are only cut or padded. History lines move into the screen when it grows and out of
  // it when it shrinks (grid/resize.cpp, grid/reflow.cpp).
  void resize(bool reflow, std::size_t lines, std::size_t columns);

 private:
  // The steps of `resize`.
  void grow_lines(std::size_t target);
  void shrink_lines(std::size_t target);
  void grow_columns(bool reflow, std::size_t columns);
  void shrink_columns(bool reflow, std::size_t columns);

  void reset_lines(Line start, Line end);
  // Sets aside room in the ring for the screen and a full history, so that filling it moves no row.
  void reserve_ring();

  Storage raw_;
  std::size_t columns_;
  std::size_t lines_;
  std::size_t display_offset_ = 0;
  std::size_t max_scroll_limit_;
};

// The line continues on the next one: its last cell carries the wrap flag.
inline bool ends_with_wrap(const Grid& grid, Line line) {
  return contains(grid[line][grid.last_column()].flags, CellFlags::WRAPLINE);
}

}  // namespace vozizu::terminal
