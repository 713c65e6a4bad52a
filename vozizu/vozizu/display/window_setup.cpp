/*
 * Turns window configuration into the attributes a window opens with, places the input method's
 * area at a grid cell in physical pixels, and keeps the reasons that block input methods as a bit
 * set. set reports a change only when a reason's bit flips, and the caller relies on that to call
 * the window system only on a real change.
 */
#include "vozizu/display/window_setup.h"

#include <algorithm>
#include <cmath>

namespace vozizu::display {

platform::WindowAttributes window_attributes(const config::WindowConfig& config, std::string title) {
  platform::WindowAttributes attributes;
  attributes.title = std::move(title);
  // Decorations, visibility and transparency are fixed here whatever the configuration says.
  attributes.decorations = false;
  attributes.icon_resource = kWindowIconResource;
  if (config.position) attributes.position = platform::PhysicalPosition{config.position->x, config.position->y};
  // The theme is set only when one is configured; Light maps to Light and every other value to
  // Dark.
  if (config.decorations_theme_variant) {
    attributes.theme =
        *config.decorations_theme_variant == config::Theme::Light ? platform::Theme::Light : platform::Theme::Dark;
  }
  attributes.visible = false;
  attributes.transparent = true;
  attributes.blur = config.blur;
  attributes.maximized = config.startup_mode == config::StartupMode::Maximized;
  attributes.fullscreen = config.startup_mode == config::StartupMode::Fullscreen;
  // Any level other than AlwaysOnTop opens at the Normal level.
  attributes.level = config.level == config::WindowLevel::AlwaysOnTop ? platform::WindowLevel::AlwaysOnTop
                                                                      : platform::WindowLevel::Normal;
  return attributes;
}

std::pair<platform::PhysicalPosition, platform::PhysicalSize> ime_cursor_area(renderer::ViewportPoint point,
                                                                              const DisplaySize& size) {
  const auto round_i32 = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  // Negative sizes are clamped to 0 before rounding, so the cast to unsigned never sees a negative
  // value.
  const auto round_u32 = [](double v) { return static_cast<std::uint32_t>(std::lround(std::max(v, 0.0))); };
  const double x = static_cast<double>(point.column) * size.cell_width + size.padding_x;
  const double y = static_cast<double>(point.line) * size.cell_height + size.padding_y;
  return {platform::PhysicalPosition{round_i32(x), round_i32(y)},
          platform::PhysicalSize{round_u32(2.0 * size.cell_width), round_u32(size.cell_height)}};
}

std::optional<bool> ImeInhibitor::set(Reason reason, bool on) {
  const bool is_on = (bits_ & reason) != 0;
  // An unchanged reason returns nothing, which is how Window::set_ime_inhibitor knows to skip the
  // window-system call.
  if (is_on == on) return std::nullopt;
  // The cast is needed because | and ~ promote the byte to int; clearing keeps every other
  // reason's bit.
  bits_ = static_cast<std::uint8_t>(on ? bits_ | reason : bits_ & ~reason);
  return allowed();
}

}  // namespace vozizu::display
