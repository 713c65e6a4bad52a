#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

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

void send_key(Window& window, TestKey key, bool pressed) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  KeySym keysym = NoSymbol;
  switch (key) {
    case TestKey::Shift: keysym = XK_Shift_L; break;
    case TestKey::Control: keysym = XK_Control_L; break;
    case TestKey::A: keysym = XK_a; break;
    case TestKey::C: keysym = XK_c; break;
    case TestKey::Enter: keysym = XK_Return; break;
  }
  XEvent event{};
  event.xkey.type = pressed ? KeyPress : KeyRelease;
  event.xkey.display = display;
  event.xkey.window = handle.x11_window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display, keysym);
  XSendEvent(display, handle.x11_window, True, pressed ? KeyPressMask : KeyReleaseMask, &event);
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

PhysicalSize interactive_resize(Window& window, PhysicalSize proposed) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  PhysicalSize result = proposed;
  if (hints != nullptr && XGetWMNormalHints(display, handle.x11_window, hints, &supplied) != 0 &&
      (hints->flags & PResizeInc) != 0 && hints->width_inc > 0 && hints->height_inc > 0) {
    // ICCCM: sizes are base + i * increment; without a base size the minimum size is the base.
    const bool has_base = (hints->flags & PBaseSize) != 0;
    const bool has_min = (hints->flags & PMinSize) != 0;
    const auto base_width = static_cast<std::uint32_t>(has_base ? hints->base_width : has_min ? hints->min_width : 0);
    const auto base_height = static_cast<std::uint32_t>(has_base  ? hints->base_height
                                                        : has_min ? hints->min_height
                                                                  : 0);
    const auto step_width = static_cast<std::uint32_t>(hints->width_inc);
    const auto step_height = static_cast<std::uint32_t>(hints->height_inc);
    result.width = base_width + (proposed.width - base_width) / step_width * step_width;
    result.height = base_height + (proposed.height - base_height) / step_height * step_height;
  }
  if (hints != nullptr) {
    XFree(hints);
  }
  return result;
}

// Reading the X cursor back needs the XFixes extension; the stand-in's tests do without.
SeenCursor cursor_over_client(Window& /*window*/) { return SeenCursor::Unknown; }

std::optional<bool> ime_enabled(Window& /*window*/) { return std::nullopt; }

bool can_minimize() { return false; }

bool has_modal_move_loop() { return false; }
void start_modal_move(Window& /*window*/) {}
bool in_modal_move(Window& /*window*/) { return false; }
void end_modal_move(Window& /*window*/) {}

}  // namespace vozizu::platform::testing
