#pragma once
// The title bar the program draws at the top of an undecorated window: its height, its three buttons
// at the right end and what lies under a position. The drawing (overlays.h) and the mouse's clicks
// (mouse/mouse_geometry.h) share this one definition, so the button that lights up under the mouse is
// the one a click acts on.

#include <optional>

namespace vozizu::display {

// Physical pixels.
inline constexpr float kTitleBarHeight = 36;
inline constexpr float kTitleButtonWidth = 44;

// From the left: Close is the rightmost button.
enum class TitleButton { Minimize, Maximize, Close };

// The left edge of `button` on a window `window_width` pixels wide.
constexpr float title_button_left(TitleButton button, float window_width) {
  const auto from_right = static_cast<float>(3 - static_cast<int>(button));
  return window_width - from_right * kTitleButtonWidth;
}

// The button at (x, y), in pixels from the window's top-left corner: nothing below the bar or left of
// the buttons. On a window narrower than the buttons, the rightmost ones win.
std::optional<TitleButton> title_button_at(double x, double y, float window_width);

}  // namespace vozizu::display
