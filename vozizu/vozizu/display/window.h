#pragma once
// The display's handle on its desktop window: the window-system window with the program's fixed
// choices (no system frame, hidden until the first clear, transparent) and the little window state
// the rest of the program consults: title, scale factor, whether a frame may be drawn and whether a
// redraw is pending, the mouse cursor's shape and visibility, what keeps input methods off, and the
// hold flag.
//
// Every setter skips the window-system call when nothing changes, so callers may set freely.

#include <memory>
#include <optional>
#include <string>

#include "vozizu/base/result.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/display/display_size.h"
#include "vozizu/display/window_setup.h"
#include "vozizu/platform/window.h"
#include "vozizu/renderer/draw/renderable.h"

namespace vozizu::display {

inline constexpr std::string_view kWindowLogTarget = "vozizu::display::window";

class Window {
 public:
  // Opens the window (hidden) on `loop` with `title`; the error reads "Error creating GL context; ...".
  static Result<std::unique_ptr<Window>> create(platform::ActiveEventLoop& loop, const config::UiConfig& config,
                                                std::string title, bool hold);

  platform::Window& system() { return *window_; }
  platform::WindowId id() const { return window_->id(); }

  const std::string& title() const { return title_; }
  void set_title(std::string title);

  double scale_factor() const { return scale_factor_; }
  void set_scale_factor(double scale) { scale_factor_ = scale; }

  // A frame may be drawn now (cleared after a frame, set again by the frame timer's event).
  bool has_frame = true;
  // A redraw request is pending.
  bool requested_redraw = false;
  // The window stays open after its child exited (`--hold`) until the user closes it.
  bool hold = false;

  // At most one request is pending.
  void request_redraw();

  bool mouse_visible() const { return mouse_visible_; }
  void set_mouse_visible(bool visible);
  platform::CursorIcon mouse_cursor() const { return mouse_cursor_; }
  void set_mouse_cursor(platform::CursorIcon icon);

  void set_ime_inhibitor(ImeInhibitor::Reason reason, bool on);
  bool ime_allowed() const { return ime_inhibitor_.allowed(); }
  // The input method's candidate window goes to the cells at `point`.
  void update_ime_position(renderer::ViewportPoint point, const DisplaySize& size);

  void set_urgent(bool on) { window_->request_user_attention(on); }
  void toggle_fullscreen() { window_->set_fullscreen(!window_->is_fullscreen()); }
  void toggle_maximized() { window_->set_maximized(!window_->is_maximized()); }
  void set_minimized(bool on) { window_->set_minimized(on); }

 private:
  explicit Window(std::unique_ptr<platform::Window> window) : window_(std::move(window)) {}

  std::unique_ptr<platform::Window> window_;
  std::string title_;
  double scale_factor_ = 1.0;
  bool mouse_visible_ = true;
  platform::CursorIcon mouse_cursor_ = platform::CursorIcon::Text;
  ImeInhibitor ime_inhibitor_;
};

}  // namespace vozizu::display
