#pragma once
// A match of a search over the grid.

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

// The cells from `start` to `end` inclusive, in reading order; `start` is never after `end`.
struct Match {
  Point start;
  Point end;

  friend constexpr bool operator==(const Match&, const Match&) = default;
};

}  // namespace vozizu::terminal
