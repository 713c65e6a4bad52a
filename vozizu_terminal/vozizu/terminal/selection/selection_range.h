#pragma once
// The cells a selection covers, as drawing and copying see them.
//
// A range is computed afresh from the selection and the grid whenever it is needed (see
// `Selection::to_range`); it is ordered (`start` never after `end`) and clamped into the grid.

#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell_flags.h"
#include "vozizu/terminal/term/cursor_style.h"

namespace vozizu::terminal {

struct SelectionRange {
  // Inclusive. A non-block range covers every cell from `start` to `end` in reading order; a block
  // range covers, on each line from the start's line to the end's line, the columns from the start's
  // column to the end's column.
  Point start;
  Point end;
  bool is_block = false;

  // Whether the display draws the cell at `point` (with `flags`) as selected, given where the cursor
  // is drawn and in which shape: a filled block cursor on a corner of the range hides the selection
  // there, and a wide character counts as selected when its spacer is.
  bool contains_cell(Point point, CellFlags flags, Point cursor_point, CursorShape cursor_shape) const;

  // Whether `point` lies inside the range.
  bool contains(Point point) const;

  friend constexpr bool operator==(const SelectionRange&, const SelectionRange&) = default;
};

}  // namespace vozizu::terminal
