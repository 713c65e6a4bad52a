#pragma once
// How the Win32 event loop waits for window messages, kept apart from the system calls so that the
// decision can be tested over a fake queue and clock (win32/event_loop_win32.cpp gives the real ones).
//
// A round of the loop drains the message queue, calls about_to_wait, then waits. That first wait also
// ends for input that is queued but not yet taken: code that ran since the drain (the handler, or the
// system inside the calls it made) may have looked at new messages without taking them, and a wait for
// new input alone would sleep through those. But a queue can report input that nothing retrieves:
// Wine keeps a window's paint mark for good when the window is asked for an internal paint while part
// of it is invalid, even after the paint message was handled and the window validated. A wait for
// queued input then returns at once, every time, and the loop would spin. So input ends the wait only
// when it gave the loop something to do: a message taken off the queue (the loop dispatches it next),
// or one of the loop's window procedures run meanwhile (a message sent from another thread, or a
// system event handled inside the wait), which may have delivered events or asked the loop to exit.
// Otherwise the wait goes on, for input that arrives from then on.

#include <chrono>
#include <cstdint>
#include <optional>

#include "vozizu/platform/event_loop.h"

namespace vozizu::platform {

// What waiting needs of the system's message queue.
class MessageQueueWait {
 public:
  // Which input ends a wait.
  enum class Input : std::uint8_t {
    Queued,  // any input in the queue, including input already looked at but not taken
    New,     // only input that arrived since the queue was last looked at
  };
  enum class Woke : std::uint8_t { Input, Timeout, Failed };

  virtual LoopClock::time_point now() = 0;
  // Blocks until input of that kind is there or `timeout` has passed (none: no limit).
  virtual Woke wait(std::optional<std::chrono::milliseconds> timeout, Input input) = 0;
  // Takes the next message off the queue and keeps it for the loop to dispatch; false when there is
  // none to take. Messages sent from other threads are handled on the way (window procedures run).
  virtual bool take_message() = 0;
  // How many times the loop's window procedures have run so far.
  virtual std::uint64_t procedure_calls() = 0;
  // Whether window events are waiting to be delivered.
  virtual bool events_pending() = 0;

 protected:
  ~MessageQueueWait() = default;
};

// Waits until a message has been taken, a window procedure has run, a window event is pending or
// `deadline` has passed (none: no deadline), and says why it woke: ResumeTimeReached never before the
// deadline. A failed wait ends it as WaitCancelled (the system's side reports the failure).
StartCause wait_for_messages(MessageQueueWait& queue, std::optional<LoopClock::time_point> deadline);

// The time until `deadline`, in whole milliseconds rounded up (so that a timeout does not end before
// it), never negative.
std::chrono::milliseconds milliseconds_until(LoopClock::time_point deadline, LoopClock::time_point now);

}  // namespace vozizu::platform
