#pragma once
// Drives windows the way the user and the window system do, for the window tests: each call
// produces the real system message or X event, not a call into the window's own code.

#include "vozizu/platform/window.h"

namespace vozizu::platform::testing {

// Whether windows can be opened here (the stand-in needs an X display).
bool window_system_available();
// Gives the window the keyboard focus.
void focus(Window& window);
// Asks the window to close, as the close button or the window manager does.
void request_close(Window& window);

}  // namespace vozizu::platform::testing
