#pragma once
// The window-system side of a display's window that is plain data: the attributes a window opens
// with, the input-method area for a grid point, and the reasons that keep input methods off.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "vozizu/config/sections/window.h"
#include "vozizu/display/display_size.h"
#include "vozizu/platform/window.h"
#include "vozizu/renderer/draw/renderable.h"

namespace vozizu::display {

// The executable's icon group.
inline constexpr std::uint16_t kWindowIconResource = 257;

// How a window opens: without the system's frame (the program draws its own title bar), hidden until
// the display has cleared it once, with an alpha channel, maximized or borderless fullscreen by the
// start-up mode ("SimpleFullscreen" opens a normal window).
platform::WindowAttributes window_attributes(const config::WindowConfig& config, std::string title);

// Whether the window's pixels need blending with what lies behind it.
inline bool transparency_hint(float opacity) { return opacity < 1.0f; }

// Where the input method's candidate window goes for a viewport point: two cells wide, one high.
std::pair<platform::PhysicalPosition, platform::PhysicalSize> ime_cursor_area(renderer::ViewportPoint point,
                                                                              const DisplaySize& size);

// Reasons that keep input methods off; input methods are allowed exactly when there is none.
class ImeInhibitor {
 public:
  enum Reason : std::uint8_t { Focus = 1, Touch = 2, Vi = 4 };

  // Sets or clears a reason; whether input methods are now allowed when that changed the set, none
  // when the reason already had that state.
  std::optional<bool> set(Reason reason, bool on);
  bool allowed() const { return bits_ == 0; }

 private:
  std::uint8_t bits_ = 0;
};

}  // namespace vozizu::display
