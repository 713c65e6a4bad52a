/*
 * Collects a window's queued events and runs them together. `accept` queues an event unless a
 * redraw is requested, and `run` drains the queue in arrival order inside one clipboard batch.
 * After the events, `run` applies any requested layout, refreshes the hint highlight and passes
 * the outcome to frame pacing. The class also owns the message-bar queue and requests a layout
 * whenever a dismissal or removal changes it.
 */
#include "vozizu/application/event_batch.h"

#include <utility>

#include "vozizu/config/files/load.h"
#include "vozizu/terminal/term/waiting_events.h"
#include "vozizu/window/window_events.h"

namespace vozizu::application {

// Returns whether the batch should run now. A queued event returns false. A redraw request, or no
// event at all, returns true only if events are waiting: with three queued it runs, with none it
// does not.
bool EventBatch::accept(std::optional<QueuedEvent> event, bool redraw_request) {
  if (event && !redraw_request) {
    queue_.push_back(std::move(*event));
    return false;
  }
  return !queue_.empty();
}

void EventBatch::run(window::WindowEventContext& context, window::EventRoutes& routes, BatchDisplay& display,
                     FramePacing& frames, FrameWindow& window, bool redraw_request, const TypingWritten& typing) {
  // The queue is swapped out first, so anything accepted while these events run lands in a fresh
  // queue for the next batch.
  std::vector<QueuedEvent> events = std::exchange(queue_, {});
  context.clipboard().begin_batch();
  for (QueuedEvent& queued : events) {
    if (const auto* window_event = std::get_if<platform::WindowEvent>(&queued)) {
      window::handle_event(context, routes, *window_event);
    } else if (auto* term_event = std::get_if<terminal::TermEvent>(&std::get<event::EventType>(queued))) {
      // An event of a latest-value kind (a title, a bell, a clipboard store) stands for the newest
      // of its kind that arrived while it waited.
      window::handle_terminal_event(context, routes, terminal::take_latest(std::move(*term_event)));
    } else {
      window::handle_event(context, routes, std::get<event::EventType>(queued));
    }
  }
  context.clipboard().end_batch();
  context.clipboard_answers().end_batch();

  // Layout is applied once after all events, so several size or font changes in one batch cause a
  // single re-layout.
  if (display.layout_requested()) {
    display.apply_update(messages_);
    frames.mark_dirty();
  }
  if (display.refresh_hint_highlight(frames.dirty())) frames.mark_dirty();
  // Waiting for the echo happens only when a typing callback is given and reports a write to the
  // child.
  if (typing.written && typing.written()) frames.await_echo(window, typing.now);
  frames.after_batch(window, redraw_request);
}

void EventBatch::dismiss_message(LayoutRequests& display) {
  if (messages_.pop()) display.request_layout();
}

// A layout is requested only if the removal actually dropped a message.
void EventBatch::remove_messages(LayoutRequests& display, std::string_view target) {
  const std::size_t before = messages_.size();
  messages_.remove_target(target);
  if (messages_.size() != before) display.request_layout();
}

// Drops messages from config loading so that the reload can report new ones.
void EventBatch::remove_messages_before_reload(LayoutRequests& display) {
  remove_messages(display, config::kLoadTarget);
}

}  // namespace vozizu::application
