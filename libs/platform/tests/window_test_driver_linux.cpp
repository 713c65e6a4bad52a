/*
 * Fakes X11 input and window-manager messages for the window tests by filling an XEvent and
 * delivering it with XSendEvent straight to the window's own X window, then flushing so the server
 * forwards it at once. Each function takes the Display and window id afresh from the Window's
 * native handle, so nothing is kept between calls and calls may come in any order.
 * interactive_resize does not send anything: it reads the window's WM_NORMAL_HINTS and applies
 * their resize increments the way a window manager would. Cursor readback, input methods,
 * minimizing, the modal move loop and file drops are reported as unknown or unavailable and do
 * nothing.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "tests/window_test_driver.h"

namespace vozizu::platform::testing {

bool window_system_available() {
  // The display counts as usable only when DISPLAY is set and not empty; no connection is tried
  // here.
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

void focus(Window& window) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  // RevertToParent hands focus to the parent if the window disappears; the flush makes the request
  // reach the server before the test goes on.
  XSetInputFocus(display, handle.x11_window, RevertToParent, CurrentTime);
  XFlush(display);
}

namespace {

// A key event of the keyboard's: the keycode with the modifier state of the moment.
void send_key_event(Window& window, KeyCode keycode, unsigned int state, bool pressed) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XEvent event{};
  event.xkey.type = pressed ? KeyPress : KeyRelease;
  event.xkey.display = display;
  event.xkey.window = handle.x11_window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = keycode;
  event.xkey.state = state;
  // With propagate True the event climbs to ancestors when the window does not select the key
  // mask; the flush sends it before returning.
  XSendEvent(display, handle.x11_window, True, pressed ? KeyPressMask : KeyReleaseMask, &event);
  XFlush(display);
}

// Shared by the key functions, which need the display to map keysyms to keycodes.
Display* x_display(Window& window) { return static_cast<Display*>(window.native_handle().x11_display); }

}  // namespace

void send_key(Window& window, TestKey key, bool pressed) {
  KeySym keysym = NoSymbol;
  switch (key) {
    case TestKey::Shift: keysym = XK_Shift_L; break;
    case TestKey::Control: keysym = XK_Control_L; break;
    case TestKey::A: keysym = XK_a; break;
    case TestKey::C: keysym = XK_c; break;
    case TestKey::Enter: keysym = XK_Return; break;
  }
  // XKeysymToKeycode looks the keysym up in the server's current keyboard mapping; the state is
  // always 0, so no modifier is reported held, even on the Shift or Control event itself.
  send_key_event(window, XKeysymToKeycode(x_display(window), keysym), 0, pressed);
}

void press_keypad_7(Window& window, bool num_lock) {
  // XK_KP_Home picks the keypad 7 key's keycode; Mod2Mask is the Num Lock modifier the header
  // names. Only the press is sent.
  send_key_event(window, XKeysymToKeycode(x_display(window), XK_KP_Home), num_lock ? Mod2Mask : 0, true);
}

namespace {

void send_button_event(Window& window, unsigned int x_button, bool pressed, int x, int y) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XEvent event{};
  event.xbutton.type = pressed ? ButtonPress : ButtonRelease;
  event.xbutton.display = display;
  event.xbutton.window = handle.x11_window;
  event.xbutton.root = DefaultRootWindow(display);
  event.xbutton.time = CurrentTime;
  event.xbutton.same_screen = True;
  event.xbutton.button = x_button;
  event.xbutton.x = x;
  event.xbutton.y = y;
  // x and y are relative to the window; the root coordinates stay zero.
  XSendEvent(display, handle.x11_window, True, pressed ? ButtonPressMask : ButtonReleaseMask, &event);
  XFlush(display);
}

}  // namespace

void move_mouse(Window& window, int x, int y) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XEvent event{};
  event.xmotion.type = MotionNotify;
  event.xmotion.display = display;
  event.xmotion.window = handle.x11_window;
  event.xmotion.root = DefaultRootWindow(display);
  event.xmotion.time = CurrentTime;
  event.xmotion.same_screen = True;
  event.xmotion.x = x;
  event.xmotion.y = y;
  XSendEvent(display, handle.x11_window, True, PointerMotionMask, &event);
  XFlush(display);
}

// X numbers the buttons 1 left, 2 middle, 3 right, 8 back, 9 forward; the wheel is buttons 4 to 7.
void press_button(Window& window, TestButton button, bool pressed, int x, int y) {
  // Button1 also covers any value the switch does not list.
  unsigned int x_button = Button1;
  switch (button) {
    case TestButton::Left: x_button = Button1; break;
    case TestButton::Middle: x_button = Button2; break;
    case TestButton::Right: x_button = Button3; break;
    // Xlib names only Button1 to Button5, so back and forward are plain numbers.
    case TestButton::Back: x_button = 8; break;
    case TestButton::Forward: x_button = 9; break;
  }
  send_button_event(window, x_button, pressed, x, y);
}

void turn_wheel(Window& window, int notches, bool horizontal, int x, int y) {
  // Button4 and Button5 turn up and down, 6 and 7 left and right.
  const unsigned int up_or_left = horizontal ? 6 : Button4;
  const unsigned int down_or_right = horizontal ? 7 : Button5;
  // Each notch is a full press and release of the wheel button; for example notches -3 on the
  // vertical wheel sends three Button5 pairs, and 0 sends nothing.
  for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
    send_button_event(window, notches > 0 ? up_or_left : down_or_right, true, x, y);
    send_button_event(window, notches > 0 ? up_or_left : down_or_right, false, x, y);
  }
}

void mouse_leaves(Window& window) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XEvent event{};
  event.xcrossing.type = LeaveNotify;
  event.xcrossing.display = display;
  event.xcrossing.window = handle.x11_window;
  event.xcrossing.root = DefaultRootWindow(display);
  event.xcrossing.time = CurrentTime;
  // NotifyNormal and NotifyAncestor describe an ordinary pointer move out of the window into its
  // parent, not a grab.
  event.xcrossing.mode = NotifyNormal;
  event.xcrossing.detail = NotifyAncestor;
  event.xcrossing.same_screen = True;
  XSendEvent(display, handle.x11_window, True, LeaveWindowMask, &event);
  XFlush(display);
}

void request_close(Window& window) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = handle.x11_window;
  // The ICCCM close request: a WM_PROTOCOLS client message whose first long is the
  // WM_DELETE_WINDOW atom; passing False lets XInternAtom create an atom that does not exist yet.
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the X server delivers the event to the client that created the
  // window, whatever it selects.
  XSendEvent(display, handle.x11_window, False, NoEventMask, &event);
  XFlush(display);
}

PhysicalSize interactive_resize(Window& window, PhysicalSize proposed) {
  const NativeWindowHandle handle = window.native_handle();
  auto* display = static_cast<Display*>(handle.x11_display);
  // When the hints cannot be allocated or read, the proposed size comes back unchanged.
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  PhysicalSize result = proposed;
  if (hints != nullptr && XGetWMNormalHints(display, handle.x11_window, hints, &supplied) != 0 &&
      (hints->flags & PResizeInc) != 0 && hints->width_inc > 0 && hints->height_inc > 0) {
    // ICCCM: sizes are base + i * increment; without a base size the minimum size is the base.
    const bool has_base = (hints->flags & PBaseSize) != 0;
    const bool has_min = (hints->flags & PMinSize) != 0;
    // Base is the base size, else the minimum size, else 0.
    const auto base_width = static_cast<std::uint32_t>(has_base ? hints->base_width : has_min ? hints->min_width : 0);
    const auto base_height = static_cast<std::uint32_t>(has_base  ? hints->base_height
                                                        : has_min ? hints->min_height
                                                                  : 0);
    const auto step_width = static_cast<std::uint32_t>(hints->width_inc);
    const auto step_height = static_cast<std::uint32_t>(hints->height_inc);
    // Rounds down to a whole number of steps: base 10, increment 8, proposed 53 gives 10 + 43 / 8
    // * 8 = 50.
    result.width = base_width + (proposed.width - base_width) / step_width * step_width;
    result.height = base_height + (proposed.height - base_height) / step_height * step_height;
  }
  if (hints != nullptr) {
    // Freed on every path where the allocation succeeded.
    XFree(hints);
  }
  return result;
}

// Reading the X cursor back needs the XFixes extension; the stand-in's tests do without.
SeenCursor cursor_over_client(Window& /*window*/) { return SeenCursor::Unknown; }

// Input method state is not read here, so the answer is always unknown.
std::optional<bool> ime_enabled(Window& /*window*/) { return std::nullopt; }

bool can_minimize() { return false; }

// No modal move loop exists here; the other move functions are no-ops.
bool has_modal_move_loop() { return false; }
void start_modal_move(Window& /*window*/) {}
bool in_modal_move(Window& /*window*/) { return false; }
void end_modal_move(Window& /*window*/) {}

// can_drop_files is false, so drop_files below does nothing.
bool can_drop_files() { return false; }

void drop_files(Window& /*window*/, const std::vector<std::string>& /*paths*/) {}

}  // namespace vozizu::platform::testing
