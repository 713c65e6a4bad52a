// Cursor movement, tab stops, the scrolling region, the saved cursor and the line feed.
//
// Lines are screen lines (0 at the top). Targets are computed in 64 bits and clamped, so that no count
// or position the peer sends can move the cursor off the screen: vertically to [0, last allowed line]
// (the region's last line in origin mode, else the screen's), horizontally to [0, last column].

#include <algorithm>
#include <cstdint>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// Counts beyond this cannot matter on any screen; capping them keeps the 64-bit arithmetic exact.
constexpr std::int64_t kCountCap = std::int64_t{1} << 40;

// Turns a count into a signed value of at most 2^40, so that line plus or minus count can neither
// overflow nor wrap through the unsigned-to-signed cast; SIZE_MAX becomes 2^40 and is then clamped
// like any other overshoot.
std::int64_t capped(std::size_t count) { return static_cast<std::int64_t>(std::min<std::uint64_t>(count, kCountCap)); }

}  // namespace

// Every vertical move and goto ends here: it damages the old and new cells, clamps the target and
// clears the pending wrap, so callers may pass any line, even a negative one.
void Term::move_cursor_to(std::int64_t line, Column column) {
  GridCursor& cursor = grid_.cursor;
  damage_.damage_point(cursor.point);

  // The region's end is exclusive, so in origin mode with region [2, 10) the last reachable line
  // is 9. The top is clamped only at 0, never at the region's start.
  const std::int64_t last_line = contains(mode_, TermMode::ORIGIN) ? std::int64_t{scroll_region_.end.value} - 1
                                                                   : static_cast<std::int64_t>(screen_lines()) - 1;
  line = std::max<std::int64_t>(std::min(line, last_line), 0);
  cursor.point = Point(Line(static_cast<std::int32_t>(line)), std::min(column, grid_.last_column()));

  damage_.damage_point(cursor.point);
  cursor.input_needs_wrap = false;
}

void Term::move_forward(std::size_t count) {
  log::trace(kTermLogTarget, "Moving forward: {}", count);
  GridCursor& cursor = grid_.cursor;
  const Column old = cursor.point.column;
  // The room left is taken before adding, so a huge count cannot overflow: column 5 of 80 with a
  // count of 100 ends on column 79.
  cursor.point.column = old + std::min(count, grid_.last_column() - old);
  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), old.value, cursor.point.column.value);
  cursor.input_needs_wrap = false;
}

void Term::move_backward(std::size_t count) {
  log::trace(kTermLogTarget, "Moving backward: {}", count);
  GridCursor& cursor = grid_.cursor;
  const Column old = cursor.point.column;
  // Compared before subtracting, so a count past the column stops at 0 instead of wrapping.
  cursor.point.column = count > old.value ? Column(0) : old - count;
  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), cursor.point.column.value, old.value);
  cursor.input_needs_wrap = false;
}

void Term::move_up(std::size_t count) {
  log::trace(kTermLogTarget, "Moving up: {}", count);
  const Point point = grid_.cursor.point;
  move_cursor_to(std::int64_t{point.line.value} - capped(count), point.column);
}

void Term::move_down(std::size_t count) {
  log::trace(kTermLogTarget, "Moving down: {}", count);
  const Point point = grid_.cursor.point;
  move_cursor_to(std::int64_t{point.line.value} + capped(count), point.column);
}

void Term::move_up_and_cr(std::size_t count) {
  log::trace(kTermLogTarget, "Moving up and cr: {}", count);
  move_cursor_to(std::int64_t{grid_.cursor.point.line.value} - capped(count), Column(0));
}

void Term::move_down_and_cr(std::size_t count) {
  log::trace(kTermLogTarget, "Moving down and cr: {}", count);
  move_cursor_to(std::int64_t{grid_.cursor.point.line.value} + capped(count), Column(0));
}

void Term::goto_(Line line, Column column) {
  log::trace(kTermLogTarget, "Going to: line={}, col={}", line, column);
  const std::int32_t offset = contains(mode_, TermMode::ORIGIN) ? scroll_region_.start.value : 0;
  move_cursor_to(std::int64_t{line.value} + offset, column);
}

void Term::goto_col(Column column) {
  log::trace(kTermLogTarget, "Going to column: {}", column);
  move_cursor_to(grid_.cursor.point.line.value, column);
}

void Term::goto_line(Line line) {
  log::trace(kTermLogTarget, "Going to line: {}", line);
  goto_(line, grid_.cursor.point.column);
}

void Term::clear_tabs(TabClearMode mode) {
  log::trace(kTermLogTarget, "Clearing tabs: {}", mode);
  switch (mode) {
    case TabClearMode::Current: tabs_.set(grid_.cursor.point.column, false); break;
    case TabClearMode::All:
      for (Column column(0); column.value < tabs_.columns(); ++column) tabs_.set(column, false);
      break;
  }
}

void Term::move_forward_tabs(std::uint16_t count) {
  log::trace(kTermLogTarget, "Moving forward {} tabs", count);
  GridCursor& cursor = grid_.cursor;
  const Column old = cursor.point.column;
  const Column last = grid_.last_column();
  // Each count reaches the next stop, or the last column if no stop is left. The loop ends there,
  // so a large count costs at most one pass over the line.
  for (std::uint16_t i = 0; i < count && cursor.point.column < last; ++i) {
    do {
      ++cursor.point.column;
    } while (cursor.point.column < last && !tabs_[cursor.point.column]);
  }
  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), old.value, cursor.point.column.value);
}

void Term::move_backward_tabs(std::uint16_t count) {
  log::trace(kTermLogTarget, "Moving backward {} tabs", count);
  GridCursor& cursor = grid_.cursor;
  const Column old = cursor.point.column;
  for (std::uint16_t i = 0; i < count; ++i) {
    // The nearest earlier stop; without one the cursor stays where it is.
    Column stop = cursor.point.column;
    while (stop.value > 0) {
      --stop;
      if (tabs_[stop]) break;
    }
    // Ends the moves once no earlier stop exists. With stops at 8 and 16 and the cursor on 20, a
    // count of 3 goes to 16, then 8, then stays at 8 unless column 0 is a stop.
    if (!tabs_[stop] || stop == cursor.point.column) break;
    cursor.point.column = stop;
  }
  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), cursor.point.column.value, old.value);
}

void Term::set_scrolling_region(std::size_t top, std::optional<std::size_t> bottom) {
  const std::size_t lines = screen_lines();
  // top is 1-based and bottom is an inclusive 1-based line, with a missing bottom meaning the
  // screen's last line; they become a 0-based start and an exclusive end.
  const std::size_t bottom_line = bottom.value_or(lines);
  // An empty or inverted region, such as top 10 and bottom 5, is rejected and the old region is
  // kept.
  if (top >= bottom_line) {
    log::debug(kTermLogTarget, "Invalid scrolling region: ({};{})", top, bottom_line);
    return;
  }

  const std::int64_t start = capped(top) - 1;
  const std::int64_t end = capped(bottom_line);
  log::trace(kTermLogTarget, "Setting scrolling region: ({};{})", start, end);

  const auto screen = static_cast<std::int64_t>(lines);
  // A top of 0 gives -1 and clamps to 0, and an end beyond the screen becomes the screen height:
  // with 24 lines, top 3 and bottom 20 give the region [2, 20).
  scroll_region_.start = Line(static_cast<std::int32_t>(std::clamp<std::int64_t>(start, 0, screen)));
  scroll_region_.end = Line(static_cast<std::int32_t>(std::min(end, screen)));
  // The cursor goes home afterwards, which in origin mode is the region's first line.
  goto_(Line(0), Column(0));
}

void Term::save_cursor_position() {
  log::trace(kTermLogTarget, "Saving cursor position");
  // The whole cursor is stored, including its template, charsets and pending wrap, and restore
  // brings all of them back.
  grid_.saved_cursor = grid_.cursor;
}

void Term::restore_cursor_position() {
  log::trace(kTermLogTarget, "Restoring cursor position");
  damage_.damage_point(grid_.cursor.point);
  grid_.cursor = grid_.saved_cursor;
  // Resizes keep the saved cursor on the screen; the clamp only guards that invariant.
  Point& point = grid_.cursor.point;
  point.line = std::clamp(point.line, Line(0), grid_.bottommost_line());
  point.column = std::min(point.column, grid_.last_column());
  damage_.damage_point(point);
}

void Term::linefeed() {
  log::trace(kTermLogTarget, "Linefeed");
  GridCursor& cursor = grid_.cursor;
  const Line next = cursor.point.line + 1;
  const LineRange region = scroll_region_;
  if (next == region.end && region.start < region.end) {
    scroll_up_relative(region.start, 1);
  } else if (next.value >= static_cast<std::int32_t>(screen_lines())) {
    // On the last screen line outside the region (or with an empty region): nothing to do.
  } else {
    damage_.damage_point(cursor.point);
    cursor.point.line = next;
    damage_.damage_point(cursor.point);
  }
}

}  // namespace vozizu::terminal
