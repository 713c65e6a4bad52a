#pragma once
// The cells and the cursor one frame draws, with every colour resolved.
//
// Built once per frame while the UI thread holds the terminal lock, drained cell by cell into the
// frame's list, then dropped before the lock is released: it borrows the terminal, the configuration,
// the colour list and the search state.
//
// Colours come from the cell (named slot, palette index or direct colour), the terminal's colour
// overrides (which win over the window's colour list slot by slot) and the `colors` section for
// highlights and the cursor. Per cell, in order: foreground (dim, bold-as-bright), background,
// inverse, then one highlight - a hint label (which takes precedence), else the selection, else a
// search match - then transparency and the underline colour. The cell under the cursor also gives
// the cursor record; a block cursor recolours that cell.
//
// Matches (search and hint) are sorted by start and cells arrive in reading order, so each list is
// walked once with an index that only moves forward. Empty cells (default background, a space, no
// extras, no underline or strikeout) and wide-character spacers are dropped before they reach the
// frame, except the cell under the cursor.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "vozizu/color/color_list.h"
#include "vozizu/color/color_values.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/display/damage_tracker.h"
#include "vozizu/display/hint_label.h"
#include "vozizu/terminal/renderable/renderable_content.h"
#include "vozizu/terminal/search/match.h"
#include "vozizu/terminal/term/cell.h"
#include "vozizu/terminal/term/cursor_style.h"

namespace vozizu::terminal {
struct RegexSearch;
}

namespace vozizu::display {

using terminal::CellFlags;
using terminal::CursorShape;

// The records the renderers draw.
using renderer::RenderableCell;
using renderer::RenderableCellExtra;
using renderer::RenderableCursor;

// The display's state that decides what this frame draws, beside the terminal.
struct FrameInputs {
  const config::UiConfig* config = nullptr;
  const ColorList* colors = nullptr;
  // The display's grid columns.
  std::size_t columns = 0;
  // The hidden phase of a blinking cursor.
  bool cursor_hidden = false;
  // A search text is being edited.
  bool search_active = false;
  // An input-method composition is shown.
  bool preedit_shown = false;
  // The search's compiled regex; none without a search.
  terminal::RegexSearch* search_regex = nullptr;
  std::optional<terminal::Match> focused_match;
  // Hint selection: the visible matches and their labels; none when hints are not being selected.
  std::optional<std::span<const HintLabel>> hints;
};

class RenderableContent {
 public:
  // `term` must stay locked, and every input alive, while the content is used.
  RenderableContent(const terminal::Term& term, const FrameInputs& inputs);

  // The next cell to draw, or none at the end of the viewport.
  std::optional<RenderableCell> next();

  // Drains the remaining cells into `cells` (appended).
  void collect(std::vector<RenderableCell>& cells);

  // The cursor found so far: a hidden, black cursor until its cell has been passed.
  const RenderableCursor& cursor() const { return cursor_; }
  // The shape this frame draws the cursor in.
  CursorShape cursor_shape() const { return cursor_shape_; }
  // The search matches of this frame (in and around the viewport), sorted by start.
  const std::vector<terminal::Match>& search_matches() const { return search_matches_; }
  std::size_t display_offset() const { return content_.display_offset; }

  // A colour slot: the terminal's override when set, else the colour list's entry.
  Rgb color(std::size_t slot) const;

 private:
  RenderableCell build_cell(const terminal::IndexedCell& indexed);
  void build_cursor(const RenderableCell& cell);
  Rgb compute_fg(terminal::Color fg, CellFlags flags) const;
  Rgb compute_bg(terminal::Color bg) const;

  terminal::VisibleContent content_;
  const config::UiConfig& config_;
  const ColorList& colors_;
  std::size_t columns_;
  std::vector<terminal::Match> search_matches_;
  std::size_t search_index_ = 0;
  std::optional<terminal::Match> focused_match_;
  std::span<const HintLabel> hints_;
  bool hints_active_ = false;
  std::size_t hint_index_ = 0;
  CursorShape cursor_shape_ = CursorShape::Hidden;
  // The cursor in grid points.
  terminal::Point cursor_point_;
  RenderableCursor cursor_;
  bool vi_mode_ = false;
};

// The WCAG 2.0 contrast ratio of two colours, 1 to 21.
double contrast_ratio(Rgb a, Rgb b);

}  // namespace vozizu::display
