#pragma once
// The clipboard notice ("COPIED", "PASTED") after a copy or paste. It stays for
// `event::kClipboardFeedbackDuration` after the last copy or paste: showing it again restarts the
// window's one `ClipboardFeedback` timer, whose `ClipboardFeedbackTimeout` hides it (window_events).

#include "vozizu/display/overlays.h"
#include "vozizu/window/window_event_context.h"

namespace vozizu::window {

// Shows `toast`, restarts the timer that hides it, and asks for the display's next update and a frame.
void show_clipboard_notice(WindowEventContext& context, display::Toast toast);

}  // namespace vozizu::window
