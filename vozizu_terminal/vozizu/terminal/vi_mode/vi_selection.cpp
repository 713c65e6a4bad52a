#include "vozizu/terminal/vi_mode/vi_selection.h"

#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

void vi_selection_follow(Term& term, SelectionKind kind, const ToggleSelection& toggle_selection) {
  toggle_selection(kind, term.vi_mode_cursor().point, Side::Left);
  if (std::optional<Selection>& selection = term.selection_mut()) selection->include_anchor_cells();
}

}  // namespace vozizu::terminal
