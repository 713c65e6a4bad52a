#pragma once
// The view of the grid that the regex walk and the match iterator step through: cells in one
// direction, wrapping around the whole grid, and the wrapped runs (logical lines) they belong to.

#include <optional>

#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {

constexpr Direction opposite(Direction direction) {
  return direction == Direction::Right ? Direction::Left : Direction::Right;
}

class WalkGrid {
 public:
  explicit WalkGrid(const Grid& grid) : grid_(&grid), dimensions_(grid.dimensions()) {}

  const Grid& grid() const { return *grid_; }
  const Cell& cell(Point point) const { return (*grid_)[point]; }

  // The last cell of `line` carries WRAPLINE: the line goes on at the start of the next one.
  bool wraps(Line line) const { return contains((*grid_)[line][grid_->last_column()].flags, CellFlags::WRAPLINE); }

  // The adjacent cell in `direction`: past the grid's last cell comes the topmost line's first cell,
  // and the other way round.
  Point step(Point point, Direction direction) const {
    return direction == Direction::Right ? point.grid_add(dimensions_) : point.grid_sub(dimensions_);
  }

  // Whether the step from `from` to the adjacent `to` stays inside one wrapped run. The step from the
  // grid's last cell to its first never does.
  bool joined(Point from, Point to, Direction direction) const {
    if (direction == Direction::Right) {
      if (to.line == from.line) return to.column.value == from.column.value + 1;
      return to.line == from.line + 1 && wraps(from.line);
    }
    if (to.line == from.line) return to.column.value + 1 == from.column.value;
    return to.line == from.line - 1 && wraps(to.line);
  }

  // Whether the cell holds a character of its own (not the spacer of a wide character).
  bool holds_character(Point point) const {
    return !intersects(cell(point).flags, CellFlags::WIDE_CHAR_SPACER | CellFlags::LEADING_WIDE_CHAR_SPACER);
  }

  // The cell that holds the character `point` belongs to: the wide character for its spacer.
  Point owner(Point point) const {
    if (contains(cell(point).flags, CellFlags::WIDE_CHAR_SPACER) && point.column.value > 0) {
      return Point(point.line, point.column - 1);
    }
    return point;
  }

  // The nearest character next to `point` in `direction` inside `point`'s wrapped run, not counting
  // the character `point` belongs to; none at the run's edge.
  std::optional<char32_t> neighbour(Point point, Direction direction) const {
    const Point own = owner(point);
    Point current = point;
    for (;;) {
      const Point next = step(current, direction);
      if (!joined(current, next, direction)) return std::nullopt;
      current = next;
      if (holds_character(current) && current != own) return cell(current).c;
    }
  }

  // The first line of the wrapped run that holds `line` (not above the topmost line).
  Line run_start(Line line) const {
    while (line > grid_->topmost_line() && wraps(line - 1)) --line;
    return line;
  }
  // The last line of the wrapped run that holds `line` (not below the bottom line).
  Line run_end(Line line) const {
    while (line < grid_->bottommost_line() && wraps(line)) ++line;
    return line;
  }

  // `line` moved into the grid by counting around it: past the bottom line into the topmost lines,
  // and above the topmost line into the bottom lines.
  Line wrap_line(std::int64_t line) const {
    const std::int64_t top = grid_->topmost_line().value;
    const auto total = static_cast<std::int64_t>(grid_->total_lines());
    std::int64_t offset = (line - top) % total;
    if (offset < 0) offset += total;
    return Line(static_cast<std::int32_t>(top + offset));
  }

 private:
  const Grid* grid_;
  GridDimensions dimensions_;
};

}  // namespace vozizu::terminal
