#pragma once
// The state of a vi inline search (f, F, t, T): the character searched for and whether a search
// action is waiting for the next typed character.

#include <optional>

#include "vozizu/terminal/index.h"

namespace vozizu::input {

struct InlineSearchState {
  std::optional<char32_t> inline_char;
  // Set by the vi inline-search actions; the next typed character is the one searched for.
  bool awaiting_char = false;
  terminal::Direction inline_direction = terminal::Direction::Right;
  // Stops before the character (t, T) instead of on it (f, F).
  bool stop_short = false;
};

}  // namespace vozizu::input
