// The renderable content: the viewport iterator, the cursor as drawn, the selection range, the colour
// overrides and the mode, gathered for one frame.

#include "vozizu/terminal/renderable/renderable_content.h"

#include <algorithm>
#include <cstdint>

#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// In vi mode the vi cursor is always drawn, in its own style when it has one; otherwise the grid
// cursor is drawn unless the peer hid it.
CursorShape drawn_cursor_shape(const Term& term) {
  const TermOptions& options = term.options();
  const CursorStyle style = term.cursor_style().value_or(options.default_cursor_style);
  if (contains(term.mode(), TermMode::VI)) return options.vi_mode_cursor_style.value_or(style).shape;
  if (contains(term.mode(), TermMode::SHOW_CURSOR)) return style.shape;
  return CursorShape::Hidden;
}

}  // namespace

VisibleContent visible_content(const Term& term) {
  const Grid& grid = term.grid();
  const bool vi_mode = contains(term.mode(), TermMode::VI);

  Point cursor_point = vi_mode ? term.vi_mode_cursor().point : grid.cursor.point;
  if (contains(grid[cursor_point].flags, CellFlags::WIDE_CHAR_SPACER) && cursor_point.column.value > 0) {
    --cursor_point.column;
  }

  const auto offset = static_cast<std::int32_t>(grid.display_offset());
  const auto lines = static_cast<std::int32_t>(grid.screen_lines());
  // The iterator steps before it yields: start on the last cell of the line above the viewport.
  const Point iter_start(Line(-offset - 1), grid.last_column());
  const Point iter_end(Line(std::min(lines - 1, lines - 1 - offset)), grid.last_column());

  return VisibleContent{
      grid.display_offset(),
      GridIterator(grid, iter_start, iter_end),
      &term.colors(),
      RenderableCursor{cursor_point, drawn_cursor_shape(term)},
      term.selection() ? term.selection()->to_range(term) : std::nullopt,
      term.mode(),
  };
}

}  // namespace vozizu::terminal
