#pragma once
// Cursor shapes and styles, and the vi-mode cursor.

#include <cstdint>

#include "index.h"

namespace vozizu::terminal {

// The escape sequences and the configuration choose among the first three; `HollowBlock` (an unfocused
// window) and `Hidden` (SHOW_CURSOR clear) are chosen when the cursor is drawn.
enum class CursorShape : std::uint8_t { Block = 0, Underline = 1, Beam = 2, HollowBlock = 3, Hidden = 4 };

struct CursorStyle {
  CursorShape shape = CursorShape::Block;
  bool blinking = false;

  friend constexpr bool operator==(const CursorStyle&, const CursorStyle&) = default;
};

// The cursor vi mode moves and draws instead of the grid cursor; its point may lie in the history.
struct ViModeCursor {
  Point point;

  friend constexpr bool operator==(const ViModeCursor&, const ViModeCursor&) = default;
};

}  // namespace vozizu::terminal
