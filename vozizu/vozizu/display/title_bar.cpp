/*
 * Finds the title-bar button under a point by testing Close, Maximize, then Minimize against each
 * one's left edge, so the first edge the point lies right of names the button.
 */
#include "vozizu/display/title_bar.h"

namespace vozizu::display {

std::optional<TitleButton> title_button_at(double x, double y, float window_width) {
  if (y >= kTitleBarHeight) return std::nullopt;
  for (const TitleButton button : {TitleButton::Close, TitleButton::Maximize, TitleButton::Minimize}) {
    if (x >= title_button_left(button, window_width)) return button;
  }
  return std::nullopt;
}

}  // namespace vozizu::display
