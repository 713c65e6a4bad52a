#include "vozizu/window/config_update.h"

#include <cmath>
#include <limits>
#include <utility>

#include "vozizu/config/sections/font.h"
#include "vozizu/config/sections/lazy_regex.h"
#include "vozizu/display/layout.h"
#include "vozizu/display/window_setup.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::window {

void update_config(ConfigUpdateContext& context, std::shared_ptr<const config::UiConfig> new_config) {
  // The old configuration stays alive until the end: the comparisons below read it.
  const std::shared_ptr<const config::UiConfig> old_config = context.shared_config();
  const std::shared_ptr<const config::UiConfig> applied = context.with_window_overrides(std::move(new_config));
  context.set_config(applied);
  const config::UiConfig& old_cfg = *old_config;
  const config::UiConfig& cfg = *applied;

  context.set_highlight_damage(cfg.debug.highlight_damage);
  context.update_visual_bell(cfg.bell);
  context.set_colors(ColorList(cfg.colors));

  // Also announces the terminal's title again, so that a changed title setting takes effect.
  context.set_terminal_options(term_options(cfg));

  if (cursor_thickness_changed(old_cfg.cursor.thickness, cfg.cursor.thickness)) {
    // The cursor glyphs are cached at their thickness.
    context.request_cursor_glyphs_update();
  }

  // What using the old configuration reported is stale (the reader's own messages are removed before
  // every reload): its hints' regexes (the new hints compile theirs on first use and report what
  // still fails) and, when the fonts load again, what their last load reported.
  context.remove_messages(config::kUiConfigLogTarget);
  if (font_changed(old_cfg.font, cfg.font)) {
    context.remove_messages(config::kFontLoadLogTarget);
    context.set_font_size(
        reloaded_font_size(context.font_size(), old_cfg.font.size, cfg.font.size, context.scale_factor()));
  }

  context.set_theme(window_theme(cfg.window.decorations_theme_variant));

  if (layout_changed(old_cfg.window, cfg.window)) {
    context.request_display_update();
  }

  if (const std::optional<std::string_view> title =
          reloaded_title(context.preserve_title(), old_cfg.window, cfg.window, context.window_title())) {
    context.set_title(*title);
  }

  context.set_transparent(display::transparency_hint(cfg.window.opacity));
  context.set_blur(cfg.window.blur);

  if (context.hint_alphabet() != cfg.hints.alphabet) {
    context.set_hint_alphabet(cfg.hints.alphabet);
  }

  // Blinking is decided again from the new cursor settings with the next batch.
  context.queue_event(event::Event{context.window_id(), terminal::TermEvent{terminal::events::CursorBlinkingChange{}}});
  context.mark_dirty();
}

terminal::TermOptions term_options(const config::UiConfig& config) {
  terminal::TermOptions options;
  options.semantic_escape_chars = unicode::utf32_lossy(config.selection.semantic_escape_chars);
  options.scrolling_history = config.scrolling.history;
  options.default_cursor_style = config.cursor.style.cursor_style();
  if (config.cursor.vi_mode_style) {
    options.vi_mode_cursor_style = config.cursor.vi_mode_style->cursor_style();
  }
  options.kitty_keyboard = true;
  options.osc52 = config.terminal.osc52;
  return options;
}

bool font_changed(const config::FontConfig& old_font, const config::FontConfig& new_font) {
  // `use_thin_strokes` is read for older files only and changes nothing.
  return old_font.normal != new_font.normal || old_font.bold != new_font.bold || old_font.italic != new_font.italic ||
         old_font.bold_italic != new_font.bold_italic || old_font.size != new_font.size ||
         old_font.offset != new_font.offset || old_font.glyph_offset != new_font.glyph_offset ||
         old_font.builtin_box_drawing != new_font.builtin_box_drawing;
}

config::FontSize reloaded_font_size(config::FontSize current, config::FontSize old_size, config::FontSize new_size,
                                    double scale_factor) {
  // A size the font-size actions changed no longer equals the configured one at this scale.
  if (current != config::scaled_font_size(old_size, scale_factor)) return current;
  return config::scaled_font_size(new_size, scale_factor);
}

bool cursor_thickness_changed(float old_thickness, float new_thickness) {
  return std::abs(new_thickness - old_thickness) > std::numeric_limits<float>::epsilon();
}

bool layout_changed(const config::WindowConfig& old_window, const config::WindowConfig& new_window) {
  return old_window.padding != new_window.padding || old_window.dynamic_padding != new_window.dynamic_padding ||
         old_window.resize_increments != new_window.resize_increments;
}

std::optional<std::string_view> reloaded_title(bool preserve_title, const config::WindowConfig& old_window,
                                               const config::WindowConfig& new_window, std::string_view shown_title) {
  if (preserve_title) return std::nullopt;
  // With dynamic titles on, a title the peer set stays.
  if (new_window.dynamic_title && shown_title != old_window.identity.title) return std::nullopt;
  return std::string_view(new_window.identity.title);
}

std::optional<platform::Theme> window_theme(std::optional<config::Theme> theme) {
  if (!theme) return std::nullopt;
  switch (*theme) {
    case config::Theme::Light: return platform::Theme::Light;
    case config::Theme::Dark: return platform::Theme::Dark;
  }
  return std::nullopt;
}

}  // namespace vozizu::window
