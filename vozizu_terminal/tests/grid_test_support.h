#pragma once
// Helpers for grid tests: every line gets a distinct mark in its first cell, and the content of a grid
// is read back as a string of those marks (' ' for a blank line).

#include <string>

#include "vozizu/terminal/grid/grid.h"

namespace vozizu::terminal::testing {

// Writes `marks[i]` into column 0 of screen line i.
inline void mark_screen(Grid& grid, const std::u32string& marks) {
  for (std::size_t i = 0; i < marks.size(); ++i) {
    grid.cell_mut(Point(Line(static_cast<std::int32_t>(i)), Column(0))).c = marks[i];
  }
}

// The screen lines, top first.
inline std::u32string screen_text(const Grid& grid) {
  std::u32string text;
  for (Line line(0); line <= grid.bottommost_line(); ++line) text += grid[Point(line, Column(0))].c;
  return text;
}

// The history lines, oldest first.
inline std::u32string history_text(const Grid& grid) {
  std::u32string text;
  for (Line line = grid.topmost_line(); line < Line(0); ++line) text += grid[Point(line, Column(0))].c;
  return text;
}

}  // namespace vozizu::terminal::testing
