#pragma once
// The result of the terminal's inline character searches.

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

// Where an inline search stopped: on a cell holding a wanted character (`found`), or on the last
// cell it examined (the end of the wrapped line or the edge of the grid).
struct InlineSearchResult {
  Point point;
  bool found = false;

  friend constexpr bool operator==(const InlineSearchResult&, const InlineSearchResult&) = default;
};

}  // namespace vozizu::terminal
