// Character searches over the grid: the partner of a bracket, the nearest of a set of characters
// within a wrapped line, the bounds of a semantic word, and the step off the halves of a wide
// character. Selection ranges and vi motions build on them.
//
// Unlike the regular-expression walk, these never wrap around the grid: they stop at its first cell
// (topmost line, column 0) and its last cell (bottom line, last column). The inline and semantic
// searches also stop at a line end that is not a soft wrap; the bracket search ignores line ends.

#include "vozizu/terminal/char_search/char_search.h"

#include <algorithm>
#include <cstddef>

#include "vozizu/terminal/grid/iterator.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

bool is_spacer(const Cell& cell) { return intersects(cell.flags, kSpacerFlags); }

bool holds_one_of(const Cell& cell, std::u32string_view characters) {
  return !is_spacer(cell) && characters.find(cell.c) != std::u32string_view::npos;
}

// The partner of a bracket character and whether the partner lies after it.
struct BracketPair {
  char32_t partner;
  bool forward;
};

std::optional<BracketPair> bracket_pair(char32_t c) {
  switch (c) {
    case U'(': return BracketPair{U')', true};
    case U'[': return BracketPair{U']', true};
    case U'{': return BracketPair{U'}', true};
    case U'<': return BracketPair{U'>', true};
    case U')': return BracketPair{U'(', false};
    case U']': return BracketPair{U'[', false};
    case U'}': return BracketPair{U'{', false};
    case U'>': return BracketPair{U'<', false};
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Point> bracket_search(const Term& term, Point point) {
  const Grid& grid = term.grid();
  const char32_t bracket = grid[point].c;
  const std::optional<BracketPair> pair = bracket_pair(bracket);
  if (!pair) return std::nullopt;

  const Point first(grid.topmost_line(), Column(0));
  const Point last(grid.bottommost_line(), grid.last_column());
  std::size_t nesting = 0;
  while (pair->forward ? point != last : point != first) {
    if (pair->forward) {
      point =
          point.column < grid.last_column() ? Point(point.line, point.column + 1) : Point(point.line + 1, Column(0));
    } else {
      point = previous_cell(grid, point);
    }
    const char32_t c = grid[point].c;
    if (c == bracket) {
      ++nesting;
    } else if (c == pair->partner) {
      if (nesting == 0) return point;
      --nesting;
    }
  }
  return std::nullopt;
}

InlineSearchResult inline_search_left(const Term& term, Point point, std::u32string_view characters) {
  const Grid& grid = term.grid();
  const Point first(grid.topmost_line(), Column(0));
  while (point != first) {
    if (point.column.value == 0 && !ends_with_wrap(grid, point.line - 1)) return {point, false};
    point = previous_cell(grid, point);
    if (holds_one_of(grid[point], characters)) return {point, true};
  }
  return {point, false};
}

InlineSearchResult inline_search_right(const Term& term, Point point, std::u32string_view characters) {
  const Grid& grid = term.grid();
  const Column last_column = grid.last_column();
  const Point last(grid.bottommost_line(), last_column);
  while (point != last) {
    if (point.column == last_column) {
      if (!ends_with_wrap(grid, point.line)) return {point, false};
      point = Point(point.line + 1, Column(0));
    } else {
      ++point.column;
    }
    if (holds_one_of(grid[point], characters)) return {point, true};
  }
  return {point, false};
}

Point semantic_search_left(const Term& term, Point point) {
  const Grid& grid = term.grid();
  const std::u32string_view escapes = term.options().semantic_escape_chars;
  const Point first(grid.topmost_line(), Column(0));
  const Point last(grid.bottommost_line(), grid.last_column());

  while (point != first) {
    if (point.column.value == 0 && !ends_with_wrap(grid, point.line - 1)) return point;
    const Point before = previous_cell(grid, point);
    if (holds_one_of(grid[before], escapes)) {
      // The word starts at the first cell after the escape character that is not a spacer.
      Point start = before;
      do {
        if (start == last) return before;
        start =
            start.column < grid.last_column() ? Point(start.line, start.column + 1) : Point(start.line + 1, Column(0));
      } while (is_spacer(grid[start]));
      return start;
    }
    point = before;
  }
  return point;
}

Point semantic_search_right(const Term& term, Point point) {
  const Grid& grid = term.grid();
  const InlineSearchResult found = inline_search_right(term, point, term.options().semantic_escape_chars);
  if (!found.found) return found.point;
  if (found.point == Point(grid.topmost_line(), Column(0))) return found.point;
  return previous_cell(grid, found.point);
}

Point adjust_for_wide_char(const Term& term, Point point, Direction direction) {
  const Grid& grid = term.grid();
  const CellFlags flags = grid[point].flags;

  if (direction == Direction::Right) {
    if (contains(flags, CellFlags::LEADING_WIDE_CHAR_SPACER)) {
      // The wide character continues at the start of the next line; its spacer is column 1 there.
      if (point.line >= grid.bottommost_line()) return point;
      return Point(point.line + 1, std::min(Column(1), grid.last_column()));
    }
    if (contains(flags, CellFlags::WIDE_CHAR)) {
      return Point(point.line, std::min(point.column + 1, grid.last_column()));
    }
    return point;
  }

  if (!intersects(flags, CellFlags::WIDE_CHAR | CellFlags::WIDE_CHAR_SPACER)) return point;
  if (contains(flags, CellFlags::WIDE_CHAR_SPACER) && point.column.value > 0) --point.column;
  if (point == Point(grid.topmost_line(), Column(0))) return point;
  const Point before = previous_cell(grid, point);
  if (contains(grid[before].flags, CellFlags::LEADING_WIDE_CHAR_SPACER)) return before;
  return point;
}

}  // namespace vozizu::terminal
