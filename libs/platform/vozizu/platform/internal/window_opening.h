#pragma once
// What both window-system backends do last when they create a window: bring it into the state its
// attributes ask for.

#include "vozizu/platform/window.h"

namespace vozizu::platform {

// Theme, transparency and blur, then fullscreen before maximized, then shown. The window is still
// hidden, so on Win32 a maximized state asked for while fullscreen goes into the placement that
// leaving fullscreen restores (maximizing first would maximize the fullscreen window when it is
// shown); the stand-in gives the same result in either order.
void apply_opening_state(Window& window, const WindowAttributes& attributes);

}  // namespace vozizu::platform
