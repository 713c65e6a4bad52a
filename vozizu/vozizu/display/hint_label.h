#pragma once
// What the display draws of hint selection: each visible hint match with the label typed to pick it.
//
// Produced by the hint component (its match state, recomputed every frame while hints are selected);
// the display reads it as plain data. Matches are in grid points and sorted by start.

#include <string>

#include "vozizu/terminal/search/match.h"

namespace vozizu::display {

struct HintLabel {
  // The matched cells, inclusive, in grid points.
  terminal::Match bounds;
  // The label still to type, one character per cell from the match's start; may be empty.
  std::u32string label;

  friend bool operator==(const HintLabel&, const HintLabel&) = default;
};

}  // namespace vozizu::display
