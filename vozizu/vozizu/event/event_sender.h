#pragma once
// Senders of application events into the event loop.
//
// `EventSender` is what every producer holds (the logger, the configuration watcher, the scheduler,
// the window contexts): posting never blocks and may happen on any thread. When the event loop has
// ended, posting fails and the event is dropped; producers ignore that silently, so a PTY thread
// that outlives the loop loses its events without a report. `LoopEventSender` posts into the window
// system's loop; tests use a recording sender instead.
//
// `EventProxy` is one window's terminal event listener: it stamps each terminal event with the
// window's id and posts it. Replies go through its `ReplyBudget` first: a flood of queries cannot
// pile up more than `terminal::kMaxRepliesInFlight` of them in the loop's queue. Then the events whose
// newest value is all that matters (titles, bells, clipboard stores, the mouse cursor's and the
// blinking's changes) go through its `WaitingEvents`: at most one of each kind waits open in the
// loop's queue, carrying the newest one when the UI thread takes it (`terminal::take_latest`); a
// clipboard load seals the stores waiting, so that none that came after it takes effect before it.

#include <memory>
#include <utility>

#include "vozizu/event/event.h"
#include "vozizu/platform/event_loop_proxy.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/terminal/term/reply_budget.h"
#include "vozizu/terminal/term/waiting_events.h"

namespace vozizu::event {

class EventSender {
 public:
  virtual ~EventSender() = default;
  // Posts the event at the end of the loop's queue and wakes the loop. False when the loop has ended
  // (the event is dropped).
  virtual bool send(Event event) = 0;
};

// Posts through the window system's event-loop proxy.
class LoopEventSender final : public EventSender {
 public:
  explicit LoopEventSender(platform::EventLoopProxy<Event> proxy) : proxy_(std::move(proxy)) {}

  bool send(Event event) override { return !proxy_.post(std::move(event)).has_value(); }

 private:
  platform::EventLoopProxy<Event> proxy_;
};

class EventProxy final : public terminal::EventListener {
 public:
  EventProxy(std::shared_ptr<EventSender> sender, WindowId window_id)
      : sender_(std::move(sender)), window_id_(window_id) {}

  void send_event(terminal::TermEvent event) override {
    if (!reply_budget_.admit(event)) return;  // reported by the budget, once per flood
    // After the budget, so that a clipboard load the budget drops seals no store.
    if (!waiting_events_.admit(event)) return;
    // A loop that has ended drops the event; nothing is reported.
    (void)sender_->send(Event{window_id_, std::move(event)});
  }

  WindowId window_id() const { return window_id_; }
  const std::shared_ptr<EventSender>& sender() const { return sender_; }

 private:
  std::shared_ptr<EventSender> sender_;
  WindowId window_id_;
  terminal::ReplyBudget reply_budget_;
  terminal::WaitingEvents waiting_events_;
};

}  // namespace vozizu::event
