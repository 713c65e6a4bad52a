/*
 * Shows a clipboard notice and restarts the window's one feedback timer. Unscheduling the same
 * TimerId first means repeated copies extend the notice instead of stacking timeouts.
 */
#include "vozizu/window/clipboard_notice.h"

namespace vozizu::window {

void show_clipboard_notice(ClipboardNoticeContext& context, display::Toast toast) {
  const event::TimerId timer{event::Topic::ClipboardFeedback, context.window_id()};
  event::Scheduler& scheduler = context.scheduler();
  scheduler.unschedule(timer);
  context.show_toast(std::move(toast));
  scheduler.schedule(event::Event{context.window_id(), event::payloads::ClipboardFeedbackTimeout{}},
                     event::kClipboardFeedbackDuration, false, timer);
  context.request_display_update();
  context.mark_dirty();
}

}  // namespace vozizu::window
