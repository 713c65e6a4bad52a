#pragma once
// The plain size record of a terminal.

#include <cstddef>

namespace vozizu::terminal {

struct TermSize {
  std::size_t columns = 0;
  std::size_t screen_lines = 0;

  friend constexpr bool operator==(const TermSize&, const TermSize&) = default;
};

}  // namespace vozizu::terminal
