#pragma once
// The text of a selection, of a span of cells and of part of a line, as the clipboard receives it.
// These only read the terminal (its grid, tab stops and selection); see selection_text.cpp for the
// rules.

#include <optional>
#include <string>

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

class Term;

// The text of the terminal's selection; none without a selection or when it covers nothing.
std::optional<std::string> selection_to_string(const Term& term);
// The text of the cells from `start` to `end` (inclusive) in reading order, without a final break.
std::string bounds_to_string(const Term& term, Point start, Point end);
// The text of `line` from column `first` to `last` (inclusive), with a line break when it reaches
// the last column of a line that does not wrap. `include_wrapped_wide` appends a wide character
// that continues on the next line.
std::string line_to_string(const Term& term, Line line, Column first, Column last, bool include_wrapped_wide);

}  // namespace vozizu::terminal
