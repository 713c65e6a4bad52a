/*
 * Opens the display's window from attributes built out of the configuration and keeps a small
 * cache of its state beside it. Each setter compares against its cached field, or against
 * ImeInhibitor's report of a change, before calling the window system.
 */
#include "vozizu/display/window.h"

#include "vozizu/base/log.h"

namespace vozizu::display {

Result<std::unique_ptr<Window>> Window::create(platform::ActiveEventLoop& loop, const config::UiConfig& config,
                                               std::string title, bool hold) {
  platform::WindowAttributes attributes = window_attributes(config.window, title);
  auto created = platform::Window::create(loop, attributes);
  if (!created) return make_error("Error creating GL context; " + created.error().message);
  std::unique_ptr<Window> window(new Window(std::move(*created)));
  window->title_ = std::move(title);
  window->hold = hold;
  platform::Window& system = *window->window_;
  // The cursor starts as Text and input methods allowed, which matches mouse_cursor_'s initial
  // value and an empty ImeInhibitor, so the caches agree with the window from the start.
  system.set_cursor(platform::CursorIcon::Text);
  system.set_ime_allowed(true);
  // The window opens with an alpha channel; blending is asked for only when the configured opacity
  // is below 1.
  system.set_transparent(transparency_hint(config.window.opacity));
  window->scale_factor_ = system.scale_factor();
  log::info(kWindowLogTarget, "Window scale factor: {}", window->scale_factor_);
  return window;
}

void Window::set_title(std::string title) {
  title_ = std::move(title);
  window_->set_title(title_);
}

void Window::request_redraw() {
  // requested_redraw stays true until something outside this method clears it, so further calls
  // before then send no request.
  if (requested_redraw) return;
  requested_redraw = true;
  window_->request_redraw();
}

void Window::set_mouse_visible(bool visible) {
  if (visible == mouse_visible_) return;
  mouse_visible_ = visible;
  window_->set_cursor_visible(visible);
}

void Window::set_mouse_cursor(platform::CursorIcon icon) {
  if (icon == mouse_cursor_) return;
  mouse_cursor_ = icon;
  window_->set_cursor(icon);
}

void Window::set_ime_inhibitor(ImeInhibitor::Reason reason, bool on) {
  // The window is told only when the reason's change flips whether input methods are allowed.
  if (const std::optional<bool> allowed = ime_inhibitor_.set(reason, on)) window_->set_ime_allowed(*allowed);
}

void Window::update_ime_position(renderer::ViewportPoint point, const DisplaySize& size) {
  const auto [position, area] = ime_cursor_area(point, size);
  window_->set_ime_cursor_area(position, area);
}

}  // namespace vozizu::display
