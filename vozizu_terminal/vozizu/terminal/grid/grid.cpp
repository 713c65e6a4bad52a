#include "vozizu/terminal/grid/grid.h"

#include <algorithm>

namespace vozizu::terminal {

Grid::Grid(std::size_t lines, std::size_t columns, std::size_t max_scroll_limit)
    : raw_(Storage::with_capacity(lines, columns)),
      columns_(columns),
      lines_(lines),
      max_scroll_limit_(max_scroll_limit) {
  assert(lines > 0 && columns > 0);
  reserve_ring();
}

void Grid::reserve_ring() { raw_.reserve(lines_ + max_scroll_limit_); }

void Grid::reset_lines(Line start, Line end) {
  for (Line line = start; line < end; ++line) raw_.row_mut(line).reset(cursor.template_);
}

void Grid::scroll_up(LineRange region, std::size_t lines) {
  assert(region.start >= Line(0) && region.start < region.end);
  assert(region.end <= Line(static_cast<std::int32_t>(lines_)));
  const auto height = static_cast<std::size_t>(region.height());
  const auto n = static_cast<std::int32_t>(lines);

  // A region below the top scrolled by its whole height or more just goes blank.
  if (region.start != Line(0) && lines >= height) {
    reset_lines(region.start, region.end);
    return;
  }
  assert(lines <= height);

  if (region.start == Line(0)) {
    // Keep a viewport that looks at the history on the same text. A region below the top adds no
    // history, so the viewport stays where it is then.
    if (display_offset_ != 0) display_offset_ = std::min(display_offset_ + lines, max_scroll_limit_);

    // The history grows until its limit; there the oldest row is reused.
    const std::size_t room = max_scroll_limit_ > history_size() ? max_scroll_limit_ - history_size() : 0;
    const std::size_t added = std::min(room, lines);
    if (added > 0) raw_.initialize(added, columns_, room - added);

    raw_.rotate(-static_cast<std::int64_t>(lines));
    // Past the history's limit the oldest lines leave use. In a ring with spare rows they become the
    // first spare rows rather than the rows rotated in, and are not reset until the ring comes round.
    if (added < lines && raw_.spare_rows() > 0) raw_.release_spare_extras(0, lines);

    // The rotation moved the lines below the region too: put them back.
    for (Line line = bottommost_line(); line >= region.end; --line) raw_.swap(line, line - n);
    // The rows rotated in held the oldest lines (or none): they start over and give their cell memory
    // back for the new lines to take what they need.
    for (Line line = region.end - n; line < region.end; ++line) raw_.row_mut(line).recycle(cursor.template_);
    return;
  }

  for (Line line = region.start; line < region.end - n; ++line) raw_.swap(line, line + n);
  reset_lines(region.end - n, region.end);
}

void Grid::scroll_down(LineRange region, std::size_t lines) {
  assert(region.start >= Line(0) && region.start < region.end);
  assert(region.end <= Line(static_cast<std::int32_t>(lines_)));
  const auto height = static_cast<std::size_t>(region.height());
  const auto n = static_cast<std::int32_t>(lines);

  if (lines >= height) {
    reset_lines(region.start, region.end);
    return;
  }

  if (max_scroll_limit_ == 0) {
    // Without history the ring holds no lines worth keeping above the screen, so rotate it: move the
    // lines below the region out of the way, rotate, blank the top and put the lines above back.
    for (Line line = region.end; line <= bottommost_line(); ++line) raw_.swap(line, line - n);
    raw_.rotate(static_cast<std::int64_t>(lines));
    // The lines scrolled off the region's bottom became the last spare rows, if the ring has any.
    if (const std::size_t spare = raw_.spare_rows(); spare > 0) {
      raw_.release_spare_extras(spare > lines ? spare - lines : 0, lines);
    }
    reset_lines(Line(0), Line(n));
    for (Line line = Line(0); line < region.start; ++line) raw_.swap(line, line + n);
  } else {
    for (Line line = region.end - 1; line >= region.start + n; --line) raw_.swap(line, line - n);
    reset_lines(region.start, region.start + n);
  }
}

void Grid::clear_viewport() {
  // Find the last non-empty cell of the screen, walking backwards from the bottom-right cell. The walk
  // stops at a history line (the screen is blank) or at the first cell of the grid (blank, no history).
  const GridDimensions dims = dimensions();
  Point point(bottommost_line(), last_column());
  const Point first(topmost_line(), Column(0));
  while (point.line >= Line(0) && (*this)[point].is_empty() && point != first) {
    point = point.grid_sub(dims);
  }

  const auto pushed = static_cast<std::size_t>(point.line.value + 1);
  scroll_up(LineRange{Line(0), Line(static_cast<std::int32_t>(lines_))}, pushed);
  reset_lines(Line(0), Line(static_cast<std::int32_t>(lines_ - pushed)));
}

void Grid::reset() {
  raw_.shrink_lines(history_size());
  display_offset_ = 0;
  saved_cursor = GridCursor{};
  cursor = GridCursor{};
  reset_screen_lines();
}

void Grid::reset_lines_above(Line line) {
  if (line < Line(1)) return;
  reset_lines(Line(0), line);
}

void Grid::reset_lines_below(Line line) {
  const Line end(static_cast<std::int32_t>(lines_));
  if (line >= end) return;
  reset_lines(line, end);
}

void Grid::reset_screen_lines() { reset_lines(Line(0), Line(static_cast<std::int32_t>(lines_))); }

void Grid::update_history(std::size_t limit) {
  const std::size_t history = history_size();
  if (limit < history) raw_.shrink_lines(history - limit);
  display_offset_ = std::min(display_offset_, limit);
  max_scroll_limit_ = limit;
  reserve_ring();
}

void Grid::initialize_all() {
  raw_.truncate();
  const std::size_t wanted = lines_ + max_scroll_limit_;
  if (raw_.len() < wanted) raw_.initialize(wanted - raw_.len(), columns_);
}

}  // namespace vozizu::terminal
