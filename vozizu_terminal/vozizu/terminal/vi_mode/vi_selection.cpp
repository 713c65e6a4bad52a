/*
 * Runs the application's selection toggle at the vi cursor, then widens any resulting selection to
 * cover both anchor cells.
 */
#include "vozizu/terminal/vi_mode/vi_selection.h"

#include <optional>
#include <utility>

#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

void vi_selection_follow(Term& term, SelectionKind kind, const ToggleSelection& toggle_selection) {
  toggle_selection(kind, term.vi_mode_cursor().point, Side::Left);
  // A toggle that cleared the selection leaves nothing to widen or store back.
  if (std::optional<Selection> selection = term.selection()) {
    selection->include_anchor_cells();
    term.set_selection(std::move(selection));
  }
}

}  // namespace vozizu::terminal
