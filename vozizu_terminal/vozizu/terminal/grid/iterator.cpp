/*
 * Steps the iterator one cell in reading order, wrapping between a line's last column and the
 * adjacent line, and yields the cell it reaches.
 */
#include "vozizu/terminal/grid/iterator.h"

namespace vozizu::terminal {

std::optional<IndexedCell> GridIterator::next() {
  // The check comes before the step, so the end point itself is still yielded.
  if (point_ >= end_) return std::nullopt;
  if (point_.column == grid_->last_column()) {
    point_ = Point(point_.line + 1, Column(0));
  } else {
    ++point_.column;
  }
  return IndexedCell{point_, &(*grid_)[point_]};
}

std::optional<IndexedCell> GridIterator::prev() {
  if (point_ == Point(grid_->topmost_line(), Column(0))) return std::nullopt;
  if (point_.column == Column(0)) {
    point_ = Point(point_.line - 1, grid_->last_column());
  } else {
    --point_.column;
  }
  return IndexedCell{point_, &(*grid_)[point_]};
}

}  // namespace vozizu::terminal
