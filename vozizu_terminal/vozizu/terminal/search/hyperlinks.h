#pragma once
// The viewport's hyperlinks as hint matches.

#include <vector>

#include "vozizu/terminal/search/match.h"

namespace vozizu::terminal {

class Term;

// Appends one match per distinct hyperlink shown in the viewport of the active grid: its first run
// of cells in reading order. Other entries of `matches` are left alone.
void visible_hyperlinks(const Term& term, std::vector<Match>& matches);

}  // namespace vozizu::terminal
