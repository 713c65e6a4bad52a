#pragma once
// Whether the window's cursor blinks, and the blink timers that follow from it.
//
// The configured style decides when it forces blinking (`Never`, `Always`); otherwise the style in
// force in the terminal does (the peer may switch blinking with DECSCUSR), in vi mode the vi-mode
// style when one is configured. A hidden cursor (outside vi mode) and an input-method composition
// never blink, and only a focused window blinks. Re-evaluating always restarts the timers, so the
// cursor starts a fresh period shown, and clears the timed-out flag.

#include "vozizu/config/cursor.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/window/window_event_context.h"

namespace vozizu::window {

// Whether the cursor blinks, focus aside.
bool cursor_blinks(const config::CursorConfig& cursor, const terminal::Term& term, bool preedit_shown);

// Removes the window's blink timers, then schedules them again when the cursor blinks in a focused
// window (the timeout only with a configured `blink_timeout`); otherwise shows the cursor.
void update_cursor_blinking(WindowEventContext& context);

}  // namespace vozizu::window
