#pragma once
// The vi-mode selection toggles: the selection starts or changes kind at the vi cursor and then
// covers both of its anchor cells.

#include <functional>

#include "vozizu/terminal/index.h"
#include "vozizu/terminal/selection/selection.h"

namespace vozizu::terminal {

class Term;

// The application's selection toggle: starts, restarts, re-kinds or clears the terminal's selection
// at (point, side).
using ToggleSelection = std::function<void(SelectionKind kind, Point point, Side side)>;

// Runs `toggle_selection` with `kind` at the vi cursor (left side), then makes a selection that still
// exists include both anchor cells.
void vi_selection_follow(Term& term, SelectionKind kind, const ToggleSelection& toggle_selection);

}  // namespace vozizu::terminal
