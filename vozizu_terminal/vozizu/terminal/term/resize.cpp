// Resizing the terminal: both grids, then the vi cursor, selection, tab stops, scrolling region and
// damage that depend on the size.

#include <algorithm>
#include <cstdint>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

void Term::resize(TermSize size) {
  // Rows, point steps and tab stops need at least one line and one column.
  const std::size_t columns = std::max<std::size_t>(size.columns, 1);
  const std::size_t lines = std::max<std::size_t>(size.screen_lines, 1);
  const std::size_t old_columns = this->columns();
  const std::size_t old_lines = screen_lines();

  if (columns == old_columns && lines == old_lines) {
    log::debug(kTermLogTarget, "Term::resize dimensions unchanged");
    return;
  }
  log::debug(kTermLogTarget, "New num_cols is {} and num_lines is {}", columns, lines);

  // How far the content moves down: history comes into a taller screen; a shorter one pushes the lines
  // above the cursor into the history.
  const auto new_lines = static_cast<std::int32_t>(lines);
  std::int32_t delta = new_lines - static_cast<std::int32_t>(old_lines);
  delta = std::max(delta, std::min(0, new_lines - grid_.cursor.point.line.value - 1));
  delta = std::min(delta, static_cast<std::int32_t>(grid_.history_size()));
  vi_mode_cursor_.point.line += delta;

  // Only the primary screen reflows.
  const bool alt_screen = contains(mode_, TermMode::ALT_SCREEN);
  grid_.resize(!alt_screen, lines, columns);
  inactive_grid_.resize(alt_screen, lines, columns);

  if (columns == old_columns) {
    if (selection_) {
      const LineRange region{Line(0), Line(static_cast<std::int32_t>(std::max(lines, old_lines)))};
      selection_ = selection_->rotate(grid_.dimensions(), region, -delta);
    }
  } else {
    selection_.reset();
    // Existing stops stay; new columns get the default stops.
    TabStops tabs(columns);
    for (Column column(0); column.value < std::min(columns, old_columns); ++column) tabs.set(column, tabs_[column]);
    tabs_ = tabs;
  }

  // The vi cursor stays inside the viewport.
  const auto offset = static_cast<std::int32_t>(grid_.display_offset());
  Point& vi_point = vi_mode_cursor_.point;
  vi_point.line = std::clamp(vi_point.line, Line(-offset), Line(new_lines - 1 - offset));
  vi_point.column = std::min(vi_point.column, grid_.last_column());

  scroll_region_ = LineRange{Line(0), Line(new_lines)};
  damage_ = TermDamageState(lines, columns);
}

}  // namespace vozizu::terminal
