#pragma once
// The tests' one way into a terminal's private state, for set-ups that the peer's bytes cannot reach
// directly or only through unrelated side effects: a pending wrap, a scrolled viewport, a selection,
// a region without homing the cursor, a mode bit alone, a small hyperlink budget. Product code never
// uses it.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

class TermTestPeer {
 public:
  static Grid& grid(Term& term) { return term.grid_; }
  static TermMode& mode(Term& term) { return term.mode_; }
  static TabStops& tabs(Term& term) { return term.tabs_; }
  static std::optional<SharedTitle>& title(Term& term) { return term.title_; }
  static std::deque<std::optional<SharedTitle>>& title_stack(Term& term) { return term.title_stack_; }
  static std::vector<std::uint8_t>& keyboard_mode_stack(Term& term) { return term.keyboard_mode_stack_; }
  static std::optional<Selection>& selection(Term& term) { return term.selection_; }
  static LineRange& scroll_region(Term& term) { return term.scroll_region_; }
  static TermColors& colors(Term& term) { return term.colors_; }
  static std::optional<CursorStyle>& cursor_style(Term& term) { return term.cursor_style_; }
  static TermDamageState& damage_state(Term& term) { return term.damage_; }
  // A fresh terminal's store, to be replaced by one with a smaller budget before any link is made.
  static HyperlinkStore& hyperlinks(Term& term) { return term.hyperlinks_; }
  static const HyperlinkStore& hyperlinks(const Term& term) { return term.hyperlinks_; }
};

}  // namespace vozizu::terminal
