#include <X11/Xlib.h>

#include <cstdlib>

#include "tests/window_test_driver.h"

namespace vozizu::platform::testing {

bool window_system_available() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

void focus(Window& window) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XSetInputFocus(display, handle.x11_window, RevertToParent, CurrentTime);
  XFlush(display);
}

void request_close(Window& window) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = handle.x11_window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, handle.x11_window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace vozizu::platform::testing
