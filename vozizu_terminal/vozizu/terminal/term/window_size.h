#pragma once
// The size of a window's text area as the application reports it to the terminal's reply formatters.

#include <cstdint>

namespace vozizu::terminal {

// Screen lines and columns (cut to their low 16 bits) and the cell size in pixels (clamped to
// 0..65535), in this order.
struct WindowSize {
  std::uint16_t num_lines = 0;
  std::uint16_t num_cols = 0;
  std::uint16_t cell_width = 0;
  std::uint16_t cell_height = 0;

  friend constexpr bool operator==(const WindowSize&, const WindowSize&) = default;
};

}  // namespace vozizu::terminal
