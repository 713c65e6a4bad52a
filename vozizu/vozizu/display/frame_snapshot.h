#pragma once
// What one frame needs of the window's input state, as plain data: the mouse's position, the search
// bar, the hint labels being typed and the hints highlighted under the mouse and at the vi cursor.
// The window context builds it under the terminal lock just before `Display::draw`, so the display
// reads nothing of the input components and every piece of that state keeps its one owner.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/display/hint_label.h"
#include "vozizu/renderer/draw/hint_highlight.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/search/match.h"
#include "vozizu/terminal/search/regex_search.h"

namespace vozizu::display {

// A highlighted hint: where it is and how many frames were drawn since it was set (a highlight that
// has been drawn once ends when a frame damages its cells).
struct FrameHint {
  renderer::HintHighlight highlight;
  std::uint64_t age = 0;
};

// The open search bar: the text typed so far (UTF-8) and whether the search runs forwards.
struct FrameSearchBar {
  std::string text;
  bool forward = true;
};

struct FrameSnapshot {
  // The mouse's position in the window, in pixels.
  double mouse_x = 0;
  double mouse_y = 0;
  // The compiled search whose matches are marked (also in vi mode after the bar closed), used (its
  // automaton's cache grows) while the cells are collected; none without one. The focused match.
  terminal::RegexSearch* search_regex = nullptr;
  std::optional<terminal::Match> focused_match;
  // Present while the search bar is open.
  std::optional<FrameSearchBar> search_bar;
  // Hint selection is active: its visible matches with the untyped rest of their labels.
  bool hint_selection = false;
  std::vector<HintLabel> hint_labels;
  std::optional<FrameHint> mouse_hint;
  std::optional<FrameHint> vi_hint;
  // The cell of the mouse-highlighted hint.
  std::optional<terminal::Point> hint_mouse_point;
};

// What drawing the frame found out about the highlighted hints: output damaged their cells, so they
// no longer mark what is on the screen.
struct FrameReport {
  bool mouse_hint_expired = false;
  bool vi_hint_expired = false;
};

}  // namespace vozizu::display
