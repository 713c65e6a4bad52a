#pragma once
// What the display reads from the terminal once per frame, with the terminal locked.
//
// `visible_content` only reads the terminal. The record borrows it: its iterator walks the active grid and `colors` points at the
// terminal's overrides, so the display must finish with it before it releases the lock.

#include <cstddef>
#include <optional>

#include "vozizu/terminal/grid/iterator.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/selection/selection_range.h"
#include "vozizu/terminal/term/colors.h"
#include "vozizu/terminal/term/cursor_style.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::terminal {

class Term;

// Where the cursor is drawn and in which shape; on a wide character it covers both halves from the
// character's own column.
struct RenderableCursor {
  Point point;
  CursorShape shape = CursorShape::Block;

  friend constexpr bool operator==(const RenderableCursor&, const RenderableCursor&) = default;
};

struct VisibleContent {
  std::size_t display_offset = 0;
  // Yields the viewport's cells in reading order, its first step the viewport's top-left cell.
  GridIterator display_iter;
  const TermColors* colors = nullptr;
  RenderableCursor cursor;
  // The range of the current selection, if any.
  std::optional<SelectionRange> selection;
  TermMode mode = TermMode::NONE;
};

// What the display draws this frame; borrows `term`, so use it before releasing the lock.
VisibleContent visible_content(const Term& term);

}  // namespace vozizu::terminal
