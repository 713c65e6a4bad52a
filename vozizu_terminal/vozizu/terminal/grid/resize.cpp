// Resizing a grid: the screen-line changes. The column changes (with reflow) are in grid/reflow.cpp.
//
// Line changes never move cells. Growing the screen makes more rows of the ring count as screen lines
// (the most recent history lines come down into the screen, blank lines fill the bottom where no history
// is left); shrinking it first scrolls the lines above the cursor into the history, so that the cursor
// keeps its line, then drops the bottom lines.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "vozizu/terminal/grid/grid.h"

namespace vozizu::terminal {

void Grid::resize(bool reflow, std::size_t lines, std::size_t columns) {
  assert(lines > 0 && columns > 0);

  // Rows reset on the way get the default background, not the peer's current one.
  Cell saved_template = std::exchange(cursor.template_, Cell{});

  if (lines > lines_) {
    grow_lines(lines);
  } else if (lines < lines_) {
    shrink_lines(lines);
  }

  if (columns > columns_) {
    grow_columns(reflow, columns);
  } else if (columns < columns_) {
    shrink_columns(reflow, columns);
  }

  cursor.template_ = std::move(saved_template);
}

void Grid::grow_lines(std::size_t target) {
  const std::size_t added = target - lines_;

  // The old screen now shows `added` lines lower; the top added lines show the most recent history.
  raw_.grow_visible_lines(target);
  lines_ = target;

  // Where the history cannot fill the new lines, scroll the content back up so that the blank lines
  // appear at the bottom.
  const std::size_t from_history = std::min(history_size(), added);
  if (from_history < added) {
    scroll_up(LineRange{Line(0), Line(static_cast<std::int32_t>(target))}, added - from_history);
  }

  const auto pulled = static_cast<std::int32_t>(from_history);
  cursor.point.line += pulled;
  saved_cursor.point.line += pulled;

  display_offset_ = display_offset_ > added ? display_offset_ - added : 0;

  // The history lines now shown on the screen are still counted at the history's old end: give them up.
  const std::size_t surplus = std::min(added, history_size());
  if (surplus > 0) {
    raw_.shrink_lines(surplus);
    display_offset_ = std::min(display_offset_, history_size());
  }
}

void Grid::shrink_lines(std::size_t target) {
  const auto target_lines = static_cast<std::int32_t>(target);

  // Keep the cursor on its text: the lines above it go into the history.
  const std::int32_t cursor_line = cursor.point.line.value;
  if (cursor_line + 1 > target_lines) {
    const auto pushed = static_cast<std::size_t>(cursor_line + 1 - target_lines);
    scroll_up(LineRange{Line(0), Line(static_cast<std::int32_t>(lines_))}, pushed);
    cursor.point.line = std::min(cursor.point.line, Line(target_lines - 1));
  }
  saved_cursor.point.line = std::min(saved_cursor.point.line, Line(target_lines - 1));

  // Drop the bottom lines; line 0 stays line 0.
  raw_.rotate(static_cast<std::int64_t>(lines_ - target));
  raw_.shrink_visible_lines(target);
  lines_ = target;
}

}  // namespace vozizu::terminal
