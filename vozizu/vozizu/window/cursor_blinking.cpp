/*
 * cursor_blinks decides from the configured cursor settings, the terminal's mode, options and
 * cursor style, and whether a composition is shown. update_cursor_blinking feeds it from the
 * context, removes both of this window's blink timers and clears the timed-out flag. It then
 * either schedules the timers again for a focused window, or shows the cursor and asks for a
 * redraw.
 */
#include "vozizu/window/cursor_blinking.h"

#include <optional>

#include "vozizu/event/scheduler.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::window {

bool cursor_blinks(const config::CursorConfig& cursor, const terminal::Term& term, bool preedit_shown) {
  using terminal::TermMode;
  const bool vi_mode = terminal::contains(term.mode(), TermMode::VI);
  // The vi-mode style applies only in vi mode and only when one is configured; otherwise the
  // normal style decides.
  const config::ConfigCursorStyle& configured = vi_mode && cursor.vi_mode_style ? *cursor.vi_mode_style : cursor.style;

  bool blinking = false;
  switch (configured.blinking()) {
    case config::CursorBlinking::Never: blinking = false; break;
    case config::CursorBlinking::Always: blinking = true; break;
    case config::CursorBlinking::Off:
    case config::CursorBlinking::On: {
      const terminal::TermOptions& options = term.options();
      // The style the peer set wins; without one, the default that term_options built from the
      // configuration is used.
      const terminal::CursorStyle style = term.cursor_style().value_or(options.default_cursor_style);
      blinking = vi_mode ? options.vi_mode_cursor_style.value_or(style).blinking : style.blinking;
      break;
    }
  }
  // Vi mode counts as shown even when the peer hid the cursor.
  const bool cursor_shown = terminal::intersects(term.mode(), TermMode::SHOW_CURSOR | TermMode::VI);
  return blinking && cursor_shown && !preedit_shown;
}

void update_cursor_blinking(CursorBlinkContext& context) {
  const config::CursorConfig& cursor = context.config().cursor;
  const bool blinking = cursor_blinks(cursor, context.terminal(), context.preedit().has_value());

  event::Scheduler& scheduler = context.scheduler();
  const platform::WindowId id = context.window_id();
  (void)scheduler.unschedule({event::Topic::BlinkCursor, id});
  (void)scheduler.unschedule({event::Topic::BlinkTimeout, id});
  context.set_cursor_blink_timed_out(false);

  if (blinking && context.terminal().is_focused) {
    scheduler.schedule(event::Event{id, event::payloads::BlinkCursor{}},
                       event::cursor_blink_interval(cursor.blink_interval), true, {event::Topic::BlinkCursor, id});
    if (const std::optional<event::Scheduler::Duration> timeout =
            event::cursor_blink_timeout(cursor.blink_timeout, cursor.blink_interval)) {
      scheduler.schedule(event::Event{id, event::payloads::BlinkCursorTimeout{}}, *timeout, false,
                         {event::Topic::BlinkTimeout, id});
    }
    return;
  }
  // Not blinking: a cursor left hidden mid-blink is shown again and redrawn.
  context.set_cursor_hidden(false);
  context.mark_dirty();
}

}  // namespace vozizu::window
