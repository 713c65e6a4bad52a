#pragma once
// Cursor shapes and styles, and the vi-mode cursor.

#include <cstdint>

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

class Term;
enum class ViMotion : std::uint8_t;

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

  // The cursor after `motion`; the viewport scrolls just enough to show its line (vi_motion.cpp).
  ViModeCursor motion(Term& term, ViMotion motion) const;
  // The four word motions: words are runs of cells other than blanks and tabs.
  static Point word_motion(const Term& term, Point point, Direction direction, bool to_end);
  // The four semantic motions: words end at the semantic escape characters, which are words of their own.
  static Point semantic_motion(const Term& term, Point point, Direction direction, bool to_end);

  friend constexpr bool operator==(const ViModeCursor&, const ViModeCursor&) = default;
};

}  // namespace vozizu::terminal
