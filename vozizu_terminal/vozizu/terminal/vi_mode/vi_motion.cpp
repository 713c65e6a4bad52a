// The vi-mode cursor's motions.
//
// Cell classes: whitespace is a blank or a tab that is not half of a wide character; every other cell,
// spacers included, is occupied. Paragraphs are separated by empty lines, where empty means blank in
// the grid's own sense (`Cell::is_empty`: default colours and no visible attributes as well).
//
// Plain steps (`Left`, `Right`, `First`, ...) follow soft wraps only; word and semantic motions step
// from a line's last column to the next line's first column whether or not the line wraps. Nothing
// wraps around the grid: walks stop at its first cell (topmost line, column 0) and its last cell
// (bottom line, last column), so every result lies inside the grid. After every motion the viewport
// scrolls just enough to show the cursor's new line.

#include "vozizu/terminal/vi_mode/vi_motion.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vozizu/terminal/char_search/char_search.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/text.h"

namespace vozizu::terminal {
namespace {

// In declaration order.
constexpr std::array<std::string_view, kViMotionCount> kMotionNames = {
    "Up",
    "Down",
    "Left",
    "Right",
    "First",
    "Last",
    "FirstOccupied",
    "High",
    "Middle",
    "Low",
    "SemanticLeft",
    "SemanticRight",
    "SemanticLeftEnd",
    "SemanticRightEnd",
    "WordLeft",
    "WordRight",
    "WordLeftEnd",
    "WordRightEnd",
    "Bracket",
    "ParagraphUp",
    "ParagraphDown",
};

bool is_whitespace(const Cell& cell) {
  return !intersects(cell.flags, kSpacerFlags) && (cell.c == U' ' || cell.c == U'\t');
}

std::optional<Column> first_occupied(const Grid& grid, Line line) {
  const Row& row = grid[line];
  for (std::size_t i = 0; i < grid.columns(); ++i) {
    if (!is_whitespace(row[Column(i)])) return Column(i);
  }
  return std::nullopt;
}

std::optional<Column> last_occupied(const Grid& grid, Line line) {
  const Row& row = grid[line];
  for (std::size_t i = grid.columns(); i > 0; --i) {
    if (!is_whitespace(row[Column(i - 1)])) return Column(i - 1);
  }
  return std::nullopt;
}

bool is_empty_line(const Grid& grid, Line line) { return grid[line].is_clear(); }

// One cell in `direction` in reading order, across line ends, stopping at the grid's edges. Returns
// false (and leaves `point` alone) at the edge.
bool step(const Grid& grid, Point& point, Direction direction) {
  if (direction == Direction::Right) {
    if (point.column < grid.last_column()) {
      ++point.column;
    } else if (point.line < grid.bottommost_line()) {
      point = Point(point.line + 1, Column(0));
    } else {
      return false;
    }
  } else {
    if (point.column.value > 0) {
      --point.column;
    } else if (point.line > grid.topmost_line()) {
      point = Point(point.line - 1, grid.last_column());
    } else {
      return false;
    }
  }
  return true;
}

// Whether `point` is the grid's first cell (walking left) or its last cell (walking right).
bool at_edge(const Grid& grid, Point point, Direction direction) {
  if (direction == Direction::Left) return point == Point(grid.topmost_line(), Column(0));
  return point == Point(grid.bottommost_line(), grid.last_column());
}

Line first_line_of_run(const Grid& grid, Line line) {
  while (line - 1 >= grid.topmost_line() && ends_with_wrap(grid, line - 1)) --line;
  return line;
}

Point motion_last(const Term& term, Point point) {
  const Grid& grid = term.grid();
  point = adjust_for_wide_char(term, point, Direction::Right);
  const std::optional<Column> last = last_occupied(grid, point.line);
  if (last && point.column < *last) return Point(point.line, *last);
  if (!contains(grid[point].flags, CellFlags::WRAPLINE)) return Point(point.line, grid.last_column());

  // At the end of a wrapping line: the end of the text on the run's last line.
  Line line = point.line;
  while (line < grid.bottommost_line() && ends_with_wrap(grid, line)) ++line;
  return Point(line, last_occupied(grid, line).value_or(grid.last_column()));
}

Point motion_first_occupied(const Term& term, Point point) {
  const Grid& grid = term.grid();
  point = adjust_for_wide_char(term, point, Direction::Left);
  const Column first = first_occupied(grid, point.line).value_or(grid.last_column());
  if (point.column != first) return Point(point.line, first);

  // Already there: the start of the text of the whole wrapped run.
  std::optional<Point> topmost_text;
  for (Line line = point.line - 1; line >= grid.topmost_line() && ends_with_wrap(grid, line); --line) {
    if (const std::optional<Column> column = first_occupied(grid, line)) topmost_text = Point(line, *column);
  }
  if (topmost_text) return *topmost_text;

  for (Line line = point.line;; ++line) {
    if (const std::optional<Column> column = first_occupied(grid, line)) return Point(line, *column);
    if (!ends_with_wrap(grid, line) || line >= grid.bottommost_line()) return Point(line, grid.last_column());
  }
}

// `High`, `Middle` and `Low`: a line of the viewport at its first occupied column.
Point screen_position(const Grid& grid, ViMotion motion) {
  const auto lines = static_cast<std::int32_t>(grid.screen_lines());
  const Line top(-static_cast<std::int32_t>(grid.display_offset()));
  const Line bottom = top + (lines - 1);
  Line line = top;
  if (motion == ViMotion::Middle) line = std::clamp(top + (lines / 2 - 1), top, bottom);
  if (motion == ViMotion::Low) line = bottom;
  return Point(line, first_occupied(grid, line).value_or(Column(0)));
}

Point paragraph_up(const Grid& grid, Point point) {
  const Line topmost = grid.topmost_line();
  Line line = point.line;
  if (line <= topmost) return Point(topmost, Column(0));
  while (line > topmost && is_empty_line(grid, line)) --line;
  while (line > topmost && !is_empty_line(grid, line)) --line;
  return Point(line, Column(0));
}

Point paragraph_down(const Grid& grid, Point point) {
  const Line bottom = grid.bottommost_line();
  Line line = point.line;
  if (line >= bottom) return Point(bottom, Column(0));
  while (line < bottom && is_empty_line(grid, line)) ++line;
  while (line < bottom && !is_empty_line(grid, line)) ++line;
  return Point(line, Column(0));
}

Point motion_point(const Term& term, Point point, ViMotion motion) {
  const Grid& grid = term.grid();
  switch (motion) {
    case ViMotion::Up:
      if (point.line > grid.topmost_line()) --point.line;
      return point;
    case ViMotion::Down:
      if (point.line < grid.bottommost_line()) ++point.line;
      return point;
    case ViMotion::Left:
      point = adjust_for_wide_char(term, point, Direction::Left);
      if (point.column.value > 0) return Point(point.line, point.column - 1);
      if (point.line - 1 >= grid.topmost_line() && ends_with_wrap(grid, point.line - 1)) {
        return Point(point.line - 1, grid.last_column());
      }
      return point;
    case ViMotion::Right:
      point = adjust_for_wide_char(term, point, Direction::Right);
      if (contains(grid[point].flags, CellFlags::WRAPLINE)) {
        // The bottom line has no next line to continue on.
        if (point.line >= grid.bottommost_line()) return point;
        return Point(point.line + 1, Column(0));
      }
      return Point(point.line, std::min(point.column + 1, grid.last_column()));
    case ViMotion::First:
      point = adjust_for_wide_char(term, point, Direction::Left);
      if (point.column.value != 0) return Point(point.line, Column(0));
      return Point(first_line_of_run(grid, point.line), Column(0));
    case ViMotion::Last: return motion_last(term, point);
    case ViMotion::FirstOccupied: return motion_first_occupied(term, point);
    case ViMotion::High:
    case ViMotion::Middle:
    case ViMotion::Low: return screen_position(grid, motion);
    case ViMotion::SemanticLeft: return ViModeCursor::semantic_motion(term, point, Direction::Left, false);
    case ViMotion::SemanticRight: return ViModeCursor::semantic_motion(term, point, Direction::Right, false);
    case ViMotion::SemanticLeftEnd: return ViModeCursor::semantic_motion(term, point, Direction::Left, true);
    case ViMotion::SemanticRightEnd: return ViModeCursor::semantic_motion(term, point, Direction::Right, true);
    case ViMotion::WordLeft: return ViModeCursor::word_motion(term, point, Direction::Left, false);
    case ViMotion::WordRight: return ViModeCursor::word_motion(term, point, Direction::Right, false);
    case ViMotion::WordLeftEnd: return ViModeCursor::word_motion(term, point, Direction::Left, true);
    case ViMotion::WordRightEnd: return ViModeCursor::word_motion(term, point, Direction::Right, true);
    case ViMotion::Bracket: return bracket_search(term, point).value_or(point);
    case ViMotion::ParagraphUp: return paragraph_up(grid, point);
    case ViMotion::ParagraphDown: return paragraph_down(grid, point);
  }
  return point;
}

}  // namespace

std::string_view vi_motion_name(ViMotion motion) { return kMotionNames.at(static_cast<std::size_t>(motion)); }

std::optional<ViMotion> vi_motion_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kMotionNames.size(); ++i) {
    if (unicode::equals_ignoring_ascii_case(kMotionNames[i], name)) {
      return static_cast<ViMotion>(i);
    }
  }
  return std::nullopt;
}

ViModeCursor ViModeCursor::motion(Term& term, ViMotion motion) const {
  // A shorter history limit can leave the vi cursor above the grid; start from inside it.
  const Grid& grid = term.grid();
  const Point start(std::clamp(point.line, grid.topmost_line(), grid.bottommost_line()),
                    std::min(point.column, grid.last_column()));
  const Point target = motion_point(term, start, motion);
  term.scroll_to_line(target.line);
  return ViModeCursor{target};
}

Point ViModeCursor::word_motion(const Term& term, Point point, Direction direction, bool to_end) {
  const Grid& grid = term.grid();
  point = adjust_for_wide_char(term, point, direction);

  if ((direction == Direction::Left) != to_end) {
    // `WordLeft` / `WordRightEnd`: to the far end of the next word in the direction.
    if (!step(grid, point, direction)) return point;
    while (is_whitespace(grid[point]) && step(grid, point, direction)) {}
    Point next = point;
    while (step(grid, next, direction) && !is_whitespace(grid[next])) point = next;
    return point;
  }

  // `WordRight` / `WordLeftEnd`: past the current word and the blanks after it, to the next word.
  while (!is_whitespace(grid[point]) && step(grid, point, direction)) {}
  while (is_whitespace(grid[point]) && step(grid, point, direction)) {}
  return point;
}

Point ViModeCursor::semantic_motion(const Term& term, Point point, Direction direction, bool to_end) {
  const Grid& grid = term.grid();
  const bool to_far_end = (direction == Direction::Left) != to_end;  // SemanticLeft, SemanticRightEnd

  if (!to_far_end && !at_edge(grid, point, direction)) point = vi_semantic_boundary(term, direction, point);

  point = adjust_for_wide_char(term, point, direction);
  step(grid, point, direction);
  while (is_whitespace(grid[point]) && step(grid, point, direction)) {}
  if (direction == Direction::Left) point = adjust_for_wide_char(term, point, Direction::Left);

  if (to_far_end && !at_edge(grid, point, direction)) return vi_semantic_boundary(term, direction, point);
  return point;
}

Point vi_semantic_boundary(const Term& term, Direction direction, Point point) {
  const Grid& grid = term.grid();
  const std::u32string_view escapes = term.options().semantic_escape_chars;
  const Cell& cell = grid[point];
  if (!intersects(cell.flags, kSpacerFlags) && escapes.find(cell.c) != std::u32string_view::npos) return point;

  if (direction == Direction::Left) return semantic_search_left(term, point);

  const InlineSearchResult found = inline_search_right(term, point, escapes);
  if (!found.found) return found.point;
  Point before = found.point;
  step(grid, before, Direction::Left);
  return before;
}

Point first_occupied_column(const Term& term, Line line, std::int32_t lines) {
  const Grid& grid = term.grid();
  const Line target = std::clamp(line - lines, grid.topmost_line(), grid.bottommost_line());
  return Point(target, first_occupied(grid, target).value_or(Column(0)));
}

}  // namespace vozizu::terminal
