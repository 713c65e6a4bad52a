#pragma once
// What bringing one window in line with a reloaded configuration reads and drives: the window's
// configuration and its own overrides, the display, the terminal's options, the window and the
// window context's event queue. The window context implements it (outside a batch: the terminal is
// not locked by the caller); tests use a fake that records the calls. Members named as in
// WindowEventContext mean the same, so one implementation serves both.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/cli/parsed_options.h"
#include "vozizu/color/color_list.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/event/event.h"
#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/term/options.h"

namespace vozizu::window {

class ConfigUpdateContext {
 public:
  virtual ~ConfigUpdateContext() = default;

  virtual platform::WindowId window_id() const = 0;

  // --- The configuration -------------------------------------------------------------------------
  virtual std::shared_ptr<const config::UiConfig> shared_config() const = 0;
  virtual void set_config(std::shared_ptr<const config::UiConfig> config) = 0;
  // `config` with the window's own `-o` overrides put over it (one that fails is logged once and
  // dropped from the window's overrides).
  virtual std::shared_ptr<const config::UiConfig> with_window_overrides(
      std::shared_ptr<const config::UiConfig> config) = 0;
  // The window was opened with its own title, which reloads do not change.
  virtual bool preserve_title() const = 0;

  // --- The display -------------------------------------------------------------------------------
  virtual void set_highlight_damage(bool on) = 0;
  virtual void update_visual_bell(const config::BellConfig& bell) = 0;
  virtual void set_colors(ColorList colors) = 0;
  // The display's next update lays the window out again.
  virtual void request_display_update() = 0;
  // The display's next update also drops the glyph cache, so the cursor is drawn again at a new
  // thickness.
  virtual void request_cursor_glyphs_update() = 0;
  // The hint selection's label alphabet; a new one drops the keys typed so far.
  virtual std::string_view hint_alphabet() const = 0;
  virtual void set_hint_alphabet(std::string alphabet) = 0;
  // The window's font size; setting it stores it and records a font change for the next display
  // update: a copy of the window's configured font section with this size.
  virtual config::FontSize font_size() const = 0;
  virtual void set_font_size(config::FontSize size) = 0;

  // --- The terminal ------------------------------------------------------------------------------
  // Term::set_options under the terminal lock.
  virtual void set_terminal_options(terminal::TermOptions options) = 0;

  // --- The window --------------------------------------------------------------------------------
  virtual double scale_factor() const = 0;
  // The title the window shows.
  virtual std::string window_title() const = 0;
  virtual void set_title(std::string_view title) = 0;
  virtual void set_theme(std::optional<platform::Theme> theme) = 0;
  virtual void set_transparent(bool on) = 0;
  virtual void set_blur(bool on) = 0;

  // --- The window context ------------------------------------------------------------------------
  // Removes the window's message-bar messages of that log target (and marks the display for an
  // update when that changes the bar).
  virtual void remove_messages(std::string_view target) = 0;
  // Appends a user event to the window's event queue (handled with the next batch).
  virtual void queue_event(event::Event event) = 0;
  virtual void mark_dirty() = 0;
};

}  // namespace vozizu::window
