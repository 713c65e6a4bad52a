#pragma once
// Mouse, wheel and touch messages of a window, turned into window events.

#include <windows.h>

#include "win32/event_loop_win32.h"

namespace vozizu::platform {

// Emits the events of one mouse, wheel or pointer message; false when the message is none of
// those and should take its usual course.
bool handle_mouse_message(Window::Impl& window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vozizu::platform
