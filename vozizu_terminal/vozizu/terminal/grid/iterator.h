#pragma once
// Walks the cells of a grid in reading order.
//
// The iterator holds the point it last yielded (or started at). `next` steps first and then yields, so
// a walk from `start` yields the cells after `start` up to and including `end`. `prev` walks backwards
// to the first cell of the topmost line and ignores `end`.

#include <optional>

#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {

// A cell and its point, as the iterator yields them.
struct IndexedCell {
  Point point;
  const Cell* cell;
};

class GridIterator {
 public:
  GridIterator(const Grid& grid, Point start, Point end) : grid_(&grid), point_(start), end_(end) {}

  // The next cell, or nothing once the current point is at or after the end point.
  std::optional<IndexedCell> next();
  // The previous cell, or nothing at the first cell of the topmost line.
  std::optional<IndexedCell> prev();

  Point point() const { return point_; }
  Point end() const { return end_; }
  // The cell at the current point.
  const Cell& cell() const { return (*grid_)[point_]; }

 private:
  const Grid* grid_;
  Point point_;
  Point end_;
};

// The cell before `point` in reading order: the previous column, or the last column of the line above;
// the first cell of the topmost line stays where it is.
inline Point previous_cell(const Grid& grid, Point point) {
  if (point.column.value > 0) return Point(point.line, point.column - 1);
  if (point.line == grid.topmost_line()) return point;
  return Point(point.line - 1, grid.last_column());
}

}  // namespace vozizu::terminal
