/*
 * Steps a point one cell forward or back in reading order across the whole grid, screen and
 * history together, wrapping past either end.
 */
#include "vozizu/terminal/index.h"

#include <cassert>

namespace vozizu::terminal {
namespace {

// Brings a line that stepped off either end of the grid back in at the other end.
Line wrap_line(Line line, const GridDimensions& dimensions) {
  const auto total = static_cast<std::int64_t>(dimensions.total_lines);
  const auto screen_lines = static_cast<std::int64_t>(dimensions.screen_lines);
  const std::int64_t topmost = dimensions.topmost_line().value;
  const std::int64_t bottommost = dimensions.bottommost_line().value;
  const std::int64_t value = line.value;
  if (value >= screen_lines) {
    return Line(static_cast<std::int32_t>(topmost + (value - screen_lines) % total));
  }
  if (value < topmost) {
    return Line(static_cast<std::int32_t>(bottommost - (topmost - value - 1) % total));
  }
  return line;
}

}  // namespace

Point Point::grid_add(const GridDimensions& dimensions) const {
  assert(dimensions.columns > 0 && dimensions.total_lines > 0);
  const std::size_t next = column.value + 1;
  // Stepping past the last column carries one line down, and the column wraps to 0.
  const Line stepped = line + static_cast<std::int32_t>(next / dimensions.columns);
  return Point(wrap_line(stepped, dimensions), Column(next % dimensions.columns));
}

Point Point::grid_sub(const GridDimensions& dimensions) const {
  assert(dimensions.columns > 0 && dimensions.total_lines > 0);
  // At column 0 the step moves to the previous line's last column, and adding columns first keeps
  // the unsigned sum from underflowing.
  const Line stepped = column.value == 0 ? line - 1 : line;
  const std::size_t previous = (column.value + dimensions.columns - 1) % dimensions.columns;
  return Point(wrap_line(stepped, dimensions), Column(previous));
}

std::string_view direction_name(Direction direction) { return direction == Direction::Left ? "Left" : "Right"; }

}  // namespace vozizu::terminal
