#pragma once
// A desktop window of the event loop, and the operations the program performs on it.
//
// Created on a running loop, used and destroyed on the loop's thread; destroying the Window closes
// the desktop window. Its events reach the loop's handler under its id (window_event.h). A Window
// must not outlive its loop; if it does, its operations do nothing.
//
// The Linux stand-in runs without a window manager in tests, so it maximizes by moving the window
// over the monitor's work area itself; operations that only a window manager can perform there
// (minimize, attention, drag, blur, theme, input methods) are passed on or ignored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/window_handle.h"
#include "vozizu/platform/window_monitor.h"
#include "vozizu/platform/window_types.h"

namespace vozizu::platform {

struct WindowAttributes {
  std::string title = "Vozizu";
  PhysicalSize inner_size{800, 600};
  // Top-left corner of the window; the window system chooses when absent.
  std::optional<PhysicalPosition> position;
  // The system's frame and title bar.
  bool decorations = true;
  // Windows: the icon group resource of the executable to use; a missing resource means no icon.
  std::optional<std::uint16_t> icon_resource;
  // Preferred theme of what the system draws for the window; none follows the system.
  std::optional<Theme> theme;
  bool visible = true;
  // The window's pixels carry alpha.
  bool transparent = false;
  bool blur = false;
  bool maximized = false;
  // Borderless fullscreen on the monitor the window opens on.
  bool fullscreen = false;
  WindowLevel level = WindowLevel::Normal;
};

class Window {
 public:
  static Result<std::unique_ptr<Window>> create(ActiveEventLoop& loop, const WindowAttributes& attributes);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId id() const;
  NativeWindowHandle native_handle() const;

  void set_title(std::string_view title);
  // The title as the window system holds it.
  std::string title() const;

  // Asks for a RedrawRequested event; requests before it is delivered give one event.
  void request_redraw();
  // A frame is about to be presented (nothing to do on these systems).
  void pre_present_notify() {}

  // The mouse cursor over the window's client area.
  void set_cursor(CursorIcon icon);
  void set_cursor_visible(bool visible);

  void set_ime_allowed(bool allowed);
  // Where the input method's candidate window belongs, in physical pixels of the client area.
  void set_ime_cursor_area(PhysicalPosition position, PhysicalSize size);

  // Flashes the taskbar entry until the window is focused (on), or stops (off).
  void request_user_attention(bool on);

  bool is_fullscreen() const;
  // Borderless fullscreen on the window's current monitor; off restores the earlier placement.
  void set_fullscreen(bool on);
  bool is_maximized() const;
  void set_maximized(bool on);
  bool is_minimized() const;
  void set_minimized(bool on);

  // Starts moving or resizing the window with the mouse; the left button must be held.
  Result<void> drag_window();
  Result<void> drag_resize_window(ResizeDirection direction);
  // Interactive resizing moves in steps of this size (none: free).
  void set_resize_increments(std::optional<PhysicalSize> increments);

  void set_blur(bool on);
  void set_transparent(bool on);
  void set_theme(std::optional<Theme> theme);

  void set_visible(bool visible);
  bool is_visible() const;

  // Resizes the client area; a Resized event follows when the size changed.
  void request_inner_size(PhysicalSize size);
  // The client area's size in physical pixels.
  PhysicalSize inner_size() const;
  double scale_factor() const;
  std::optional<Monitor> current_monitor() const;

  struct Impl;  // the backend's
  explicit Window(std::unique_ptr<Impl> impl);
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vozizu::platform
