#pragma once
// The mouse of one window, as mouse input remembers it between events.

#include <chrono>
#include <cstdint>
#include <optional>

#include "vozizu/platform/window_event.h"
#include "vozizu/terminal/index.h"

namespace vozizu::mouse {

enum class ClickState : std::uint8_t { None, Click, DoubleClick, TripleClick };

struct Mouse {
  std::chrono::steady_clock::time_point last_click_time;
  // None until the first press handled locally.
  std::optional<platform::window_events::MouseButton> last_click_button;
  ClickState click_state = ClickState::None;
  // Wheel distance in pixels not yet turned into lines (y) or columns (x); keeps its sign.
  double wheel_accumulator_x = 0.0;
  double wheel_accumulator_y = 0.0;
  // Last position in physical pixels, clamped into the window.
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  bool left_button = false;  // held
  bool middle_button = false;
  bool right_button = false;
  terminal::Side cell_side = terminal::Side::Left;
  // A release must not launch the highlighted hint (the mouse moved or the press changed the selection).
  bool hint_launch_blocked = false;
  bool hint_highlight_stale = false;
  bool in_text_area = false;
};

}  // namespace vozizu::mouse
