#pragma once
// A window's queue of events and the messages of its message bar, and the order in which one batch
// handles them.
//
// Every event addressed to the window waits in the queue (the application decides which events wait
// and which it acts on at once: app_event_route.h). A redraw request or the event loop about to
// sleep runs a batch when events wait; with nothing queued nothing happens, not even taking the
// terminal lock. A batch, in this order:
// 1. hands every queued event, in arrival order, to the window's event handling (window_events.h);
//    events queued while it runs wait for the next batch; a terminal event that waited in the place
//    of newer ones of its kind (terminal/term/waiting_events.h) is handled as the newest of them;
//    the system's clipboards are read and written at most once each (a clipboard batch,
//    actions/clipboard.h), and the clipboard answers stay within the batch's bound
//    (window/clipboard_answers.h);
// 2. when something asked for a new layout (the message bar changed, the window was resized, the
//    font changed), has the display apply its pending update once, with the messages as the events
//    left them; the window then needs a frame;
// 3. looks up the hint under the mouse again when the frame changed or the mouse asked for it;
// 4. when typing went to the child, holds what the typing changed for the child's echo
//    (FramePacing::await_echo);
// 5. asks for a frame when one is needed (FramePacing::after_batch).
//
// The events the application acts on at once come before the batch that follows them: a
// configuration reload removes the reader's messages the bar holds before the batch handles the
// events queued ahead of the reload, so a message still queued survives it, and the reload's own
// complaints arrive as new messages after it. The child's exit is only a notice in the queue; the
// window's `Exit` closes it (unless it holds) with its queue unhandled.
//
// The bar's height decides the terminal's lines, so every change of the messages asks for a new
// layout: a message shown (not one equal to a queued one), the message shown dismissed by the user,
// messages of a target removed (only when one was).

#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "vozizu/application/frame_pacing.h"
#include "vozizu/display/message_bar.h"
#include "vozizu/event/event.h"
#include "vozizu/platform/window_event.h"
#include "vozizu/window/event_routes.h"
#include "vozizu/window/window_event_context.h"

namespace vozizu::application {

// A window-system event or an application event addressed to the window, waiting for the next batch.
using QueuedEvent = std::variant<platform::WindowEvent, event::EventType>;

// The display's pending update as the message bar's changes use it. The window context implements
// it over its display; tests use a fake.
class LayoutRequests {
 public:
  virtual ~LayoutRequests() = default;
  // The display's next update lays the window out again.
  virtual void request_layout() = 0;
  virtual bool layout_requested() const = 0;
};

// The display's part in the steps after a batch's events, which need the terminal locked. The window
// context implements it for one batch.
class BatchDisplay : public LayoutRequests {
 public:
  // Applies the pending update: sizes, font, the lines of the message bar and the search bar.
  virtual void apply_update(const display::MessageBuffer& messages) = 0;
  // Looks the hint under the mouse up again when `frame_changed` or the mouse asked for it; true
  // when the highlight changed.
  virtual bool refresh_hint_highlight(bool frame_changed) = 0;
};

// Whether a key or paste of the batch went to the child, asked once the batch's events have run:
// what the typing changed then waits for the child's echo (FramePacing::await_echo), from `now`.
struct TypingWritten {
  std::function<bool()> written;
  FramePacing::TimePoint now;
};

class EventBatch {
 public:
  // The application hands the window an event (`event` empty: the loop is about to sleep). Other
  // events than a redraw request wait in the queue; true when a batch is to run now.
  bool accept(std::optional<QueuedEvent> event, bool redraw_request);
  // Queues an event for the next batch.
  void queue(QueuedEvent event) { queue_.push_back(std::move(event)); }

  // Runs a batch over the window's event handling (`context`, `routes`), its display and its frame
  // pacing; `redraw_request` when it runs for a redraw request, whose frame is drawn right after.
  void run(window::WindowEventContext& context, window::EventRoutes& routes, BatchDisplay& display, FramePacing& frames,
           FrameWindow& window, bool redraw_request, const TypingWritten& typing = {});

  // The messages the bar shows, the front one first.
  const display::MessageBuffer& messages() const { return messages_; }
  // Queues a message unless an equal one is queued; false when nothing changed. The caller asks for
  // the new layout (window_events.h).
  bool push_message(const event::Message& message) { return messages_.push(message); }
  // The user dismisses the message shown (its close button, the dismiss action): it and every equal
  // one go.
  void dismiss_message(LayoutRequests& display);
  // Removes the messages of `target` (messages without a target stay).
  void remove_messages(LayoutRequests& display, std::string_view target);
  // Before a configuration reload: the configuration reader's messages are removed (the reload
  // reports again what still fails).
  void remove_messages_before_reload(LayoutRequests& display);

 private:
  std::vector<QueuedEvent> queue_;
  display::MessageBuffer messages_;
};

}  // namespace vozizu::application
