#pragma once
// Bringing one open window in line with a reloaded configuration.
//
// The window's configuration becomes the new one with the window's own overrides on top; the
// display, the terminal's options and the window follow it. What changed decides the costly parts:
// a font change reloads the fonts, a padding or resize-increment change lays the window out again,
// a thickness change clears the glyph cache; a change of colours alone only redraws. The decisions
// are the small functions below. Settings that act only when something is created (the shell, the
// initial size and position, the renderer) are left alone.
//
// The font size follows a new `font.size` only while the user has not changed the window's size
// (with the font-size actions): the window's size still equals the old configured size at the
// window's scale factor.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "vozizu/config/sections/font.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/config/sections/window.h"
#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/term/options.h"
#include "vozizu/window/config_update_context.h"

namespace vozizu::window {

void update_config(ConfigUpdateContext& context, std::shared_ptr<const config::UiConfig> new_config);

// The terminal's options from a configuration (also what a new terminal starts with): the keyboard
// protocol is always on.
terminal::TermOptions term_options(const config::UiConfig& config);

// Any setting that needs the fonts loaded again differs: the faces, the size, the offsets, the
// built-in box drawing.
bool font_changed(const config::FontConfig& old_font, const config::FontConfig& new_font);

// The window's font size after a reload: the new configured size at the scale factor when the
// current size is still the old configured size at that scale factor, else the current size.
config::FontSize reloaded_font_size(config::FontSize current, config::FontSize old_size, config::FontSize new_size,
                                    double scale_factor);

// The cursor thickness changed by more than the single-precision epsilon.
bool cursor_thickness_changed(float old_thickness, float new_thickness);

// The padding, dynamic padding or resize increments differ: the window is laid out again.
bool layout_changed(const config::WindowConfig& old_window, const config::WindowConfig& new_window);

// The title the window takes from the new configuration, if any: none when the window keeps its own
// title, or when dynamic titles are on and the title shown is no longer the old configured one.
std::optional<std::string_view> reloaded_title(bool preserve_title, const config::WindowConfig& old_window,
                                               const config::WindowConfig& new_window, std::string_view shown_title);

std::optional<platform::Theme> window_theme(std::optional<config::Theme> theme);

}  // namespace vozizu::window
