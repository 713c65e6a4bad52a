// The stand-in's windows: GLFW windows without a client API (GL comes from EGL on the X11 window),
// plus the few X11 calls GLFW 3.3 lacks (reading the title back, resize increments, moving and
// resizing with the mouse through the window manager).

#include "vozizu/platform/window.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <climits>
#include <cmath>

#include "linux/event_loop_glfw.h"
#include "linux/glfw_keys.h"
#include "vozizu/platform/internal/keyboard_layout_table.h"
#include "vozizu/platform/internal/window_opening.h"

namespace vozizu::platform {

namespace {

// Each GLFW window's user pointer is set to its Impl in create, so every callback reaches its
// window's state through this.
Window::Impl& impl_of(GLFWwindow* window) { return *static_cast<Window::Impl*>(glfwGetWindowUserPointer(window)); }

// Events are queued on the loop under this window's id; an Impl without a loop drops them.
void emit(GLFWwindow* window, WindowEvent event) {
  Window::Impl& impl = impl_of(window);
  if (impl.loop != nullptr) {
    impl.loop->emit(impl.id, std::move(event));
  }
}

// Only real changes are reported: zero sizes, as when minimised, are skipped, and a size equal to
// last_size sends nothing.
void on_framebuffer_size(GLFWwindow* window, int width, int height) {
  Window::Impl& impl = impl_of(window);
  const PhysicalSize size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  if (width > 0 && height > 0 && size != impl.last_size) {
    impl.last_size = size;
    emit(window, window_events::Resized{size.width, size.height});
  }
}

void on_close(GLFWwindow* window) {
  // GLFW sets the close flag before calling back; clearing it keeps the window open until the
  // application acts on CloseRequested.
  glfwSetWindowShouldClose(window, GLFW_FALSE);  // closing is the application's decision
  emit(window, window_events::CloseRequested{});
}

void on_focus(GLFWwindow* window, int focused) {
  if (focused == GLFW_FALSE) {
    // Keys released while unfocused send nothing here: nothing counts as held any more.
    if (auto changed = impl_of(window).keys.synchronize(KeyboardSnapshot{})) {
      emit(window, *changed);
    }
  }
  emit(window, window_events::Focused{focused == GLFW_TRUE});
}

void on_key(GLFWwindow* window, int key, int /*scancode*/, int action, int mods) {
  // GLFW's scancode is unused because the Win32 key carries its own. Num Lock arrives in mods
  // because create turns on GLFW_LOCK_KEY_MODS. Keys without a Win32 counterpart produce no
  // events.
  const std::optional<Win32Key> win32_key = win32_key_of(key, (mods & GLFW_MOD_NUM_LOCK) != 0);
  if (!win32_key) {
    return;
  }
  // The US layout table is used whatever the real layout is; one key message may yield several
  // events.
  for (WindowEvent& event : impl_of(window).keys.translate(key_message(*win32_key, action), us_keyboard_layout())) {
    emit(window, std::move(event));
  }
}

void on_content_scale(GLFWwindow* window, float x_scale, float /*y_scale*/) {
  // Only the horizontal scale is reported.
  emit(window, window_events::ScaleFactorChanged{static_cast<double>(x_scale)});
}

// Minimising reports the window occluded, and restoring reports it visible again.
void on_iconify(GLFWwindow* window, int iconified) { emit(window, window_events::Occluded{iconified == GLFW_TRUE}); }

// No event is sent; the repaint is only recorded in redraw_requested, as request_redraw does.
void on_refresh(GLFWwindow* window) { impl_of(window).redraw_requested = true; }

void on_cursor_position(GLFWwindow* window, double x, double y) { emit(window, window_events::CursorMoved{x, y}); }

// Only leaving is reported.
void on_cursor_enter(GLFWwindow* window, int entered) {
  if (entered == GLFW_FALSE) {
    emit(window, window_events::CursorLeft{});
  }
}

// GLFW numbers X buttons 8 and 9 (back and forward) as its buttons 4 and 5.
window_events::MouseButton mouse_button_of(int button) {
  using Kind = window_events::MouseButton::Kind;
  // Other buttons keep their GLFW number, e.g. GLFW_MOUSE_BUTTON_6, which is 5, gives Other with
  // 5.
  switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT: return {Kind::Left, 0};
    case GLFW_MOUSE_BUTTON_RIGHT: return {Kind::Right, 0};
    case GLFW_MOUSE_BUTTON_MIDDLE: return {Kind::Middle, 0};
    case GLFW_MOUSE_BUTTON_4: return {Kind::Back, 0};
    case GLFW_MOUSE_BUTTON_5: return {Kind::Forward, 0};
    default: return {Kind::Other, static_cast<std::uint16_t>(button)};
  }
}

void on_mouse_button(GLFWwindow* window, int button, int action, int /*mods*/) {
  // Every action other than release counts as pressed.
  emit(window, window_events::MouseInput{action == GLFW_RELEASE ? KeyState::Released : KeyState::Pressed,
                                         mouse_button_of(button)});
}

// GLFW's offsets are wheel notches: positive y up, positive x left (X buttons 4 to 7). The stand-in
// has no touchpad pixel deltas and no touch screen.
void on_scroll(GLFWwindow* window, double x_offset, double y_offset) {
  // Notches are passed on as line deltas, always in the Moved phase.
  emit(window,
       window_events::MouseWheel{window_events::LineDelta{static_cast<float>(x_offset), static_cast<float>(y_offset)},
                                 window_events::TouchPhase::Moved});
}

// GLFW hands over the dropped files' paths as UTF-8, decoded from the drag's file URIs.
void on_drop(GLFWwindow* window, int count, const char** paths) {
  for (int i = 0; i < count; ++i) {
    // One event per file, in GLFW's order; the path strings are valid only during this callback.
    emit(window, window_events::DroppedFile{paths[i]});
  }
}

PhysicalPosition window_position(GLFWwindow* window) {
  int x = 0;
  int y = 0;
  // The top-left corner of the client area in screen coordinates, not of the frame.
  glfwGetWindowPos(window, &x, &y);
  return {x, y};
}

PhysicalSize window_size(GLFWwindow* window) {
  int width = 0;
  int height = 0;
  // The client size in screen coordinates, which can differ from the framebuffer size that
  // inner_size returns.
  glfwGetWindowSize(window, &width, &height);
  return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

void place(GLFWwindow* window, PhysicalPosition position, PhysicalSize size) {
  // Both values are for the client area, so any frame lies outside them.
  glfwSetWindowPos(window, position.x, position.y);
  glfwSetWindowSize(window, static_cast<int>(size.width), static_cast<int>(size.height));
}

// The monitor that holds the desktop point, else the primary one.
GLFWmonitor* monitor_at(long cx, long cy) {
  // A monitor holds the half-open range from its position to its position plus its mode size, e.g.
  // a 1920-wide monitor at x 0 holds x 0 to 1919.
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    int mx = 0;
    int my = 0;
    glfwGetMonitorPos(monitors[i], &mx, &my);
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
    if (mode != nullptr && cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height) {
      return monitors[i];
    }
  }
  // A point outside every monitor falls back to the primary monitor, as does a monitor without a
  // mode; the primary can itself be null when no monitor is connected.
  return glfwGetPrimaryMonitor();
}

// The monitor whose area holds the window's centre, else the primary one.
GLFWmonitor* monitor_of(GLFWwindow* window) {
  const PhysicalPosition position = window_position(window);
  const PhysicalSize size = window_size(window);
  // The centre of the window, e.g. position (100, 50) and size 800 by 600 give (500, 350).
  return monitor_at(position.x + static_cast<long>(size.width) / 2, position.y + static_cast<long>(size.height) / 2);
}

// The client size that lets the window fit the monitor's work area; the requested size when there is
// no monitor. GLFW knows a window's frame only once a window manager framed it (none in tests).
PhysicalSize fit_to_monitor(PhysicalSize requested, PhysicalSize frame, GLFWmonitor* monitor) {
  // Without a work area the requested size stays; otherwise fit_client_size adjusts it using the
  // frame and the area's size.
  const std::optional<MonitorArea> area = monitor_work_area(Monitor{monitor});
  return area ? fit_client_size(requested, frame, area->size) : requested;
}

// With False, the server creates the atom if it does not know it yet.
Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

void apply_resize_increments(const Window::Impl& impl) {
  Display* display = glfwGetX11Display();
  ::Window xwindow = glfwGetX11Window(impl.window);
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) {
    return;
  }
  long supplied = 0;
  // The current hints are read first, so that every other hint stays and only the increments
  // change.
  XGetWMNormalHints(display, xwindow, hints, &supplied);
  if (impl.resize_increments) {
    hints->flags |= PResizeInc;
    hints->width_inc = static_cast<int>(impl.resize_increments->width);
    hints->height_inc = static_cast<int>(impl.resize_increments->height);
  } else {
    // Without increments the flag is cleared, and the window resizes freely again.
    hints->flags &= ~PResizeInc;
  }
  XSetWMNormalHints(display, xwindow, hints);
  XFree(hints);
  // Flushing sends the hints to the server now instead of with the next request.
  XFlush(display);
}

// Asks the window manager to move (direction 8) or resize the window with the held left button.
Result<void> start_mouse_drag(GLFWwindow* window, long direction) {
  // The window manager takes over a press of button 1 that is already held, so there must be one.
  if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
    return make_error("the left mouse button is not pressed");
  }
  Display* display = glfwGetX11Display();
  double x = 0;
  double y = 0;
  glfwGetCursorPos(window, &x, &y);
  const PhysicalPosition origin = window_position(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = glfwGetX11Window(window);
  event.xclient.message_type = atom(display, "_NET_WM_MOVERESIZE");
  event.xclient.format = 32;
  // The pointer in root coordinates is the client origin plus the rounded cursor position, e.g.
  // origin (100, 50) and cursor (10.4, 20.6) give (110, 71).
  event.xclient.data.l[0] = origin.x + std::lround(x);
  event.xclient.data.l[1] = origin.y + std::lround(y);
  event.xclient.data.l[2] = direction;
  event.xclient.data.l[3] = Button1;
  event.xclient.data.l[4] = 1;  // from a normal application
  // The pointer grab from the press is released, so the window manager can grab the pointer for
  // the drag.
  XUngrabPointer(display, CurrentTime);
  // The request goes to the root window, where the window manager listens with the redirect and
  // notify masks.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return {};
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

// Removes the id from the loop and drops the window's pending events before the GLFW window is
// destroyed.
Window::Impl::~Impl() {
  if (loop != nullptr) {
    loop->windows.erase(id);
    std::erase_if(loop->pending, [this](const auto& entry) { return entry.first == id; });
    if (window != nullptr) {
      glfwDestroyWindow(window);
    }
  }
}

Result<std::unique_ptr<Window>> Window::create(ActiveEventLoop& event_loop, const WindowAttributes& attributes) {
  ActiveEventLoop::State& loop = event_loop.state();
  // Window hints persist between creations, so they are reset before this window is configured.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);  // EGL makes the GL context on the X11 window
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, attributes.decorations ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_FLOATING, attributes.level == WindowLevel::AlwaysOnTop ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, attributes.transparent ? GLFW_TRUE : GLFW_FALSE);
  // The requested size is used as given, without scaling by the monitor's content scale.
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_FALSE);

  // The monitor under the requested position, else the primary one, bounds the initial size. The
  // frame is unknown before the window exists, so an empty frame is passed.
  GLFWmonitor* monitor =
      attributes.position ? monitor_at(attributes.position->x, attributes.position->y) : glfwGetPrimaryMonitor();
  const PhysicalSize client = fit_to_monitor(attributes.inner_size, {}, monitor);
  GLFWwindow* window = glfwCreateWindow(static_cast<int>(client.width), static_cast<int>(client.height),
                                        attributes.title.c_str(), nullptr, nullptr);
  if (window == nullptr) {
    return make_error("Could not create the window");
  }
  auto impl = std::make_unique<Impl>();
  impl->loop = &loop;
  impl->window = window;
  // Ids come from the loop's counter, so each window of a loop gets a new one.
  impl->id = WindowId(loop.next_window_id++);
  // The user pointer is set before any callback is installed, so impl_of always finds it.
  glfwSetWindowUserPointer(window, impl.get());
  glfwSetFramebufferSizeCallback(window, on_framebuffer_size);
  glfwSetWindowCloseCallback(window, on_close);
  glfwSetWindowFocusCallback(window, on_focus);
  glfwSetKeyCallback(window, on_key);
  // With lock-key modifiers on, GLFW reports Num Lock in mods, which on_key needs to choose the
  // keypad's keys.
  glfwSetInputMode(window, GLFW_LOCK_KEY_MODS, GLFW_TRUE);  // the keypad follows Num Lock
  glfwSetWindowContentScaleCallback(window, on_content_scale);
  glfwSetWindowIconifyCallback(window, on_iconify);
  glfwSetWindowRefreshCallback(window, on_refresh);
  glfwSetCursorPosCallback(window, on_cursor_position);
  glfwSetCursorEnterCallback(window, on_cursor_enter);
  glfwSetMouseButtonCallback(window, on_mouse_button);
  glfwSetScrollCallback(window, on_scroll);
  glfwSetDropCallback(window, on_drop);
  // The loop maps the id to this Impl, and the destructor removes the entry.
  loop.windows.emplace(impl->id, impl.get());

  if (attributes.position) {
    glfwSetWindowPos(window, attributes.position->x, attributes.position->y);
  } else if (monitor != nullptr) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    glfwSetWindowPos(window, x + (width - static_cast<int>(client.width)) / 2,
                     y + (height - static_cast<int>(client.height)) / 2);
  }
  // Seeds last_size, against which on_framebuffer_size compares later sizes.
  impl->last_size = window_size(window);

  auto result = std::make_unique<Window>(std::move(impl));
  // Runs on the finished Window, after the callbacks are installed and the position is set.
  apply_opening_state(*result, attributes);
  return result;
}

WindowId Window::id() const { return impl_->id; }

NativeWindowHandle Window::native_handle() const {
  if (impl_->window == nullptr) {
    return {};
  }
  // The display and the X11 window that GLFW created, on which EGL makes the GL context.
  return NativeWindowHandle{glfwGetX11Display(), glfwGetX11Window(impl_->window)};
}

void Window::set_title(std::string_view title) {
  if (impl_->window != nullptr) {
    // GLFW needs a null-terminated string, hence the copy.
    glfwSetWindowTitle(impl_->window, std::string(title).c_str());
  }
}

std::string Window::title() const {
  if (impl_->window == nullptr) {
    return {};
  }
  Display* display = glfwGetX11Display();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string title;
  // Reads _NET_WM_NAME as UTF8_STRING up to LONG_MAX / 4 32-bit units, i.e. the whole property; a
  // failed read gives an empty title.
  if (XGetWindowProperty(display, glfwGetX11Window(impl_->window), atom(display, "_NET_WM_NAME"), 0, LONG_MAX / 4,
                         False, atom(display, "UTF8_STRING"), &type, &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  // X allocated the data, so it is freed with XFree whenever it was set.
  if (data != nullptr) {
    XFree(data);
  }
  return title;
}

void Window::request_redraw() { impl_->redraw_requested = true; }

void Window::set_cursor(CursorIcon icon) {
  if (impl_->loop == nullptr) {
    return;
  }
  // The loop holds one cursor per icon, created on first use and shared by its windows. Icons
  // other than Pointer and Text get the arrow.
  const auto index = static_cast<std::size_t>(icon);
  GLFWcursor*& cursor = impl_->loop->cursors[index];
  if (cursor == nullptr) {
    const int shape = icon == CursorIcon::Pointer ? GLFW_HAND_CURSOR
                      : icon == CursorIcon::Text  ? GLFW_IBEAM_CURSOR
                                                  : GLFW_ARROW_CURSOR;
    cursor = glfwCreateStandardCursor(shape);
  }
  glfwSetCursor(impl_->window, cursor);
}

void Window::set_cursor_visible(bool visible) {
  if (impl_->window != nullptr) {
    glfwSetInputMode(impl_->window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
  }
}

// GLFW 3.3 has no input-method interface; the stand-in types without one.
void Window::set_ime_allowed(bool /*allowed*/) {}
void Window::set_ime_cursor_area(PhysicalPosition /*position*/, PhysicalSize /*size*/) {}

void Window::request_user_attention(bool on) {
  // The window manager clears the request itself when the window gets focus.
  if (on && impl_->window != nullptr) {
    glfwRequestWindowAttention(impl_->window);
  }
}

bool Window::is_fullscreen() const { return impl_->fullscreen; }

void Window::set_fullscreen(bool on) {
  Impl& w = *impl_;
  // A closed window, or a state that already matches, changes nothing.
  if (w.window == nullptr || on == w.fullscreen) {
    return;
  }
  if (on) {
    // Fullscreen covers the monitor under the window's centre at its current mode size. The client
    // geometry and the maximized state are saved first for the way back. Without a monitor mode
    // nothing changes.
    GLFWmonitor* monitor = monitor_of(w.window);
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) {
      return;
    }
    int x = 0;
    int y = 0;
    glfwGetMonitorPos(monitor, &x, &y);
    w.fullscreen_restore_position = window_position(w.window);
    w.fullscreen_restore_size = window_size(w.window);
    w.maximized_before_fullscreen = w.maximized;
    w.fullscreen = true;
    place(w.window, {x, y}, {static_cast<std::uint32_t>(mode->width), static_cast<std::uint32_t>(mode->height)});
  } else {
    w.fullscreen = false;
    place(w.window, w.fullscreen_restore_position, w.fullscreen_restore_size);
    // A change of the maximized state made while fullscreen takes effect now.
    if (w.maximized != w.maximized_before_fullscreen) {
      // The flag is flipped back first, because set_maximized returns early when the state already
      // matches. E.g. maximized while fullscreen: maximized goes from true to false, then
      // set_maximized(true) saves the restored geometry and fills the work area.
      w.maximized = !w.maximized;
      set_maximized(!w.maximized);
    }
  }
  // The resize increment hints are written again after the geometry change.
  apply_resize_increments(w);
}

bool Window::is_maximized() const { return impl_->maximized; }

void Window::set_maximized(bool on) {
  Impl& w = *impl_;
  if (w.window == nullptr || on == w.maximized) {
    return;
  }
  // The flag changes even while fullscreen; set_fullscreen applies it when fullscreen ends.
  w.maximized = on;
  if (w.fullscreen) {
    return;  // takes effect in the geometry restored when fullscreen ends
  }
  if (on) {
    GLFWmonitor* monitor = monitor_of(w.window);
    if (monitor == nullptr) {
      return;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    // The geometry from before maximizing is kept for unmaximizing, and the window then fills the
    // work area, e.g. (0, 0) and 1920 by 1040.
    w.restore_position = window_position(w.window);
    w.restore_size = window_size(w.window);
    place(w.window, {x, y}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)});
  } else {
    place(w.window, w.restore_position, w.restore_size);
  }
  apply_resize_increments(w);
}

bool Window::is_minimized() const {
  // Read from GLFW, not from a flag, so minimising by the window manager is seen too.
  return impl_->window != nullptr && glfwGetWindowAttrib(impl_->window, GLFW_ICONIFIED) == GLFW_TRUE;
}

void Window::set_minimized(bool on) {
  if (impl_->window == nullptr) {
    return;
  }
  if (on) {
    glfwIconifyWindow(impl_->window);
  } else if (is_minimized()) {
    glfwRestoreWindow(impl_->window);
  }
}

Result<void> Window::drag_window() {
  if (impl_->window == nullptr) {
    return make_error("the window is closed");
  }
  // Direction 8 is the move request.
  return start_mouse_drag(impl_->window, 8);
}

Result<void> Window::drag_resize_window(ResizeDirection direction) {
  if (impl_->window == nullptr) {
    return make_error("the window is closed");
  }
  // The sizing codes run clockwise from the top-left corner, 0 to 7; any unlisted direction keeps
  // 4, the bottom-right corner.
  long code = 4;  // _NET_WM_MOVERESIZE_SIZE_* numbering
  switch (direction) {
    case ResizeDirection::NorthWest: code = 0; break;
    case ResizeDirection::North: code = 1; break;
    case ResizeDirection::NorthEast: code = 2; break;
    case ResizeDirection::East: code = 3; break;
    case ResizeDirection::SouthEast: code = 4; break;
    case ResizeDirection::South: code = 5; break;
    case ResizeDirection::SouthWest: code = 6; break;
    case ResizeDirection::West: code = 7; break;
  }
  return start_mouse_drag(impl_->window, code);
}

void Window::set_resize_increments(std::optional<PhysicalSize> increments) {
  // A zero increment in either direction means no increments, e.g. 0 by 16 clears them.
  if (increments && (increments->width == 0 || increments->height == 0)) {
    increments.reset();
  }
  impl_->resize_increments = increments;
  if (impl_->window != nullptr) {
    apply_resize_increments(*impl_);
  }
}

// X11 without a compositor has no blur, no per-window transparency switch and no theme.
void Window::set_blur(bool /*on*/) {}
void Window::set_transparent(bool /*on*/) {}
void Window::set_theme(std::optional<Theme> /*theme*/) {}

void Window::set_visible(bool visible) {
  if (impl_->window == nullptr) {
    return;
  }
  if (visible) {
    glfwShowWindow(impl_->window);
  } else {
    glfwHideWindow(impl_->window);
  }
}

bool Window::is_visible() const {
  return impl_->window != nullptr && glfwGetWindowAttrib(impl_->window, GLFW_VISIBLE) == GLFW_TRUE;
}

void Window::request_inner_size(PhysicalSize size) {
  Impl& w = *impl_;
  if (w.window == nullptr) {
    return;
  }
  // An explicit size ends the maximized and fullscreen states without restoring their saved
  // geometry.
  w.maximized = false;
  w.fullscreen = false;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // The frame is zero until a window manager frames the window; the client size is fitted to the
  // monitor with that frame.
  glfwGetWindowFrameSize(w.window, &left, &top, &right, &bottom);
  const PhysicalSize frame{static_cast<std::uint32_t>(left + right), static_cast<std::uint32_t>(top + bottom)};
  const PhysicalSize client = fit_to_monitor(size, frame, monitor_of(w.window));
  glfwSetWindowSize(w.window, static_cast<int>(client.width), static_cast<int>(client.height));
  apply_resize_increments(w);
}

PhysicalSize Window::inner_size() const {
  if (impl_->window == nullptr) {
    return {};
  }
  int width = 0;
  int height = 0;
  // The framebuffer size in pixels, as Resized reports, not the window size in screen coordinates.
  glfwGetFramebufferSize(impl_->window, &width, &height);
  return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

double Window::scale_factor() const {
  if (impl_->window == nullptr) {
    return 1.0;
  }
  float x_scale = 1.0F;
  float y_scale = 1.0F;
  glfwGetWindowContentScale(impl_->window, &x_scale, &y_scale);
  // A non-positive scale falls back to 1, as a closed window does.
  return x_scale > 0 ? static_cast<double>(x_scale) : 1.0;
}

std::optional<Monitor> Window::current_monitor() const {
  if (impl_->window == nullptr) {
    return std::nullopt;
  }
  // monitor_of already falls back to the primary monitor, so null here means no monitor is
  // connected.
  GLFWmonitor* monitor = monitor_of(impl_->window);
  if (monitor == nullptr) {
    return std::nullopt;
  }
  return Monitor{monitor};
}

}  // namespace vozizu::platform
