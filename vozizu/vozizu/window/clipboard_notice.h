#pragma once
// The clipboard notice ("COPIED", "PASTED") after a copy or paste. It stays for
// `event::kClipboardFeedbackDuration` after the last copy or paste: showing it again restarts the
// window's one `ClipboardFeedback` timer, whose `ClipboardFeedbackTimeout` hides it (window_events).

#include "vozizu/display/overlays.h"
#include "vozizu/event/scheduler.h"
#include "vozizu/platform/window_types.h"

namespace vozizu::window {

// What showing the notice drives. Names and meanings as in WindowEventContext, so one implementation
// serves both.
class ClipboardNoticeContext {
 public:
  virtual ~ClipboardNoticeContext() = default;

  virtual platform::WindowId window_id() const = 0;
  virtual event::Scheduler& scheduler() = 0;
  // Shows the notice, replacing any other.
  virtual void show_toast(display::Toast toast) = 0;
  // The display's next update lays the window out again.
  virtual void request_display_update() = 0;
  virtual void mark_dirty() = 0;
};

// Shows `toast`, restarts the timer that hides it, and asks for the display's next update and a frame.
void show_clipboard_notice(ClipboardNoticeContext& context, display::Toast toast);

}  // namespace vozizu::window
