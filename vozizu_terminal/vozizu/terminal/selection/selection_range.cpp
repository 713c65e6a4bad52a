// From a selection to the range of cells it covers.
//
// `Selection::to_range` orders the two anchors (their sides travel with them), clamps them into the
// grid, and then widens or narrows them by kind:
// - Simple: an anchor on the far half of its cell leaves that cell out (the end on a left half, the
//   start on a right half), unless that would leave out the only cell.
// - Block: the same, per column edge; each edge carries the side of the anchor its column came from.
// - Semantic: a bracket under a single-cell selection selects through its partner; otherwise both ends
//   grow to the bounds of their semantic words.
// - Lines: both ends grow to the bounds of their wrapped runs.
// Every point the range holds lies inside the grid, so the text extraction reads only existing cells.

#include "vozizu/terminal/selection/selection_range.h"

#include <algorithm>
#include <utility>

#include "vozizu/terminal/char_search/char_search.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// The previous cell in reading order, without wrapping around the grid.
Point cell_before(Point point, Column last_column) {
  if (point.column.value > 0) return Point(point.line, point.column - 1);
  return Point(point.line - 1, last_column);
}

// The next cell in reading order, without wrapping around the grid.
Point cell_after(Point point, Column last_column) {
  if (point.column < last_column) return Point(point.line, point.column + 1);
  return Point(point.line + 1, Column(0));
}

SelectionRange simple_range(Anchor start, Anchor end, Column last_column) {
  if (end.side == Side::Left && start.point != end.point) end.point = cell_before(end.point, last_column);
  if (start.side == Side::Right && start.point != end.point) start.point = cell_after(start.point, last_column);
  return SelectionRange{start.point, end.point, false};
}

SelectionRange block_range(const Anchor& start, const Anchor& end, Column last_column) {
  const bool start_is_left = start.point.column <= end.point.column;
  Anchor left = start_is_left ? start : end;
  Anchor right = start_is_left ? end : start;

  if (right.side == Side::Left && right.point.column.value != 0 && start.point != end.point) {
    --right.point.column;
  }
  if (left.side == Side::Right && !(start.point.line == end.point.line && left.point.column == right.point.column)) {
    // Never past the last column: an anchor on the right half of the last column has no cell to its
    // right to start from.
    left.point.column = std::min(left.point.column + 1, last_column);
  }
  return SelectionRange{Point(start.point.line, left.point.column), Point(end.point.line, right.point.column), true};
}

SelectionRange semantic_range(const Term& term, Point start, Point end) {
  if (start == end) {
    if (const std::optional<Point> partner = bracket_search(term, start)) {
      return SelectionRange{std::min(start, *partner), std::max(start, *partner), false};
    }
  }
  return SelectionRange{semantic_search_left(term, start), semantic_search_right(term, end), false};
}

SelectionRange lines_range(const Grid& grid, Point start, Point end) {
  Line first = start.line;
  while (first - 1 >= grid.topmost_line() && ends_with_wrap(grid, first - 1)) --first;
  Line last = end.line;
  while (last < grid.bottommost_line() && ends_with_wrap(grid, last)) ++last;
  return SelectionRange{Point(first, Column(0)), Point(last, grid.last_column()), false};
}

}  // namespace

bool SelectionRange::contains(Point point) const {
  if (point.line < start.line || point.line > end.line) return false;
  if (is_block) return start.column <= point.column && point.column <= end.column;
  if (point.line == start.line && point.column < start.column) return false;
  if (point.line == end.line && point.column > end.column) return false;
  return true;
}

bool SelectionRange::contains_cell(Point point, CellFlags flags, Point cursor_point, CursorShape cursor_shape) const {
  // A filled block cursor drawn over a corner of the selection shows the cell under it instead.
  if (cursor_shape == CursorShape::Block && point == cursor_point) {
    const bool on_corner =
        cursor_point == start || cursor_point == end ||
        (is_block && (cursor_point == Point(start.line, end.column) || cursor_point == Point(end.line, start.column)));
    if (on_corner) return false;
  }
  if (contains(point)) return true;
  return intersects(flags, CellFlags::WIDE_CHAR) && contains(Point(point.line, point.column + 1));
}

std::optional<SelectionRange> Selection::to_range(const Term& term) const {
  const Grid& grid = term.grid();
  const Line topmost = grid.topmost_line();
  const Line bottom = grid.bottommost_line();
  const Column last_column = grid.last_column();

  Anchor start = start_;
  Anchor end = end_;
  if (end.point < start.point) std::swap(start, end);

  // Wholly in scrollback that no longer exists.
  if (end.point.line < topmost) return std::nullopt;

  if (start.point.line < topmost) {
    start.point = Point(topmost, Column(0));
  } else if (start.point.line > bottom) {
    start.point = Point(bottom, last_column);
  } else {
    start.point.column = std::min(start.point.column, last_column);
  }
  if (end.point.line > bottom) {
    end.point = Point(bottom, last_column);
  } else {
    end.point.column = std::min(end.point.column, last_column);
  }

  switch (kind_) {
    case SelectionKind::Simple:
      if (is_empty()) return std::nullopt;
      return simple_range(start, end, last_column);
    case SelectionKind::Block:
      if (is_empty()) return std::nullopt;
      return block_range(start, end, last_column);
    case SelectionKind::Semantic: return semantic_range(term, start.point, end.point);
    case SelectionKind::Lines: return lines_range(grid, start.point, end.point);
  }
  return std::nullopt;
}

}  // namespace vozizu::terminal
