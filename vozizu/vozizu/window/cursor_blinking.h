#pragma once
// Whether the window's cursor blinks, and the blink timers that follow from it.
//
// The configured style decides when it forces blinking (`Never`, `Always`); otherwise the style in
// force in the terminal does (the peer may switch blinking with DECSCUSR), in vi mode the vi-mode
// style when one is configured. A hidden cursor (outside vi mode) and an input-method composition
// never blink, and only a focused window blinks. Re-evaluating always restarts the timers, so the
// cursor starts a fresh period shown, and clears the timed-out flag.

#include <optional>

#include "vozizu/config/sections/cursor.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/display/overlays.h"
#include "vozizu/event/scheduler.h"
#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::window {

// What re-evaluating the cursor's blinking reads and drives. Names and meanings as in
// WindowEventContext, so one implementation serves both.
class CursorBlinkContext {
 public:
  virtual ~CursorBlinkContext() = default;

  virtual platform::WindowId window_id() const = 0;
  virtual const config::UiConfig& config() const = 0;
  virtual terminal::Term& terminal() = 0;
  virtual const std::optional<display::Preedit>& preedit() const = 0;
  virtual event::Scheduler& scheduler() = 0;
  virtual void set_cursor_blink_timed_out(bool timed_out) = 0;
  virtual void set_cursor_hidden(bool hidden) = 0;
  virtual void mark_dirty() = 0;
};

// Whether the cursor blinks, focus aside.
bool cursor_blinks(const config::CursorConfig& cursor, const terminal::Term& term, bool preedit_shown);

// Removes the window's blink timers, then schedules them again when the cursor blinks in a focused
// window (the timeout only with a configured `blink_timeout`); otherwise shows the cursor.
void update_cursor_blinking(CursorBlinkContext& context);

}  // namespace vozizu::window
