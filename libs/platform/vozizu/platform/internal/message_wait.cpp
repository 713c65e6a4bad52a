#include "vozizu/platform/internal/message_wait.h"

namespace vozizu::platform {

StartCause wait_for_messages(MessageQueueWait& queue, std::optional<LoopClock::time_point> deadline) {
  using Input = MessageQueueWait::Input;
  using Woke = MessageQueueWait::Woke;
  Input input = Input::Queued;
  while (!queue.events_pending()) {
    std::optional<std::chrono::milliseconds> timeout;
    if (deadline) {
      const LoopClock::time_point now = queue.now();
      if (now >= *deadline) return StartCause::ResumeTimeReached;
      timeout = milliseconds_until(*deadline, now);
    }
    const std::uint64_t calls_before = queue.procedure_calls();
    const Woke woke = queue.wait(timeout, input);
    if (woke == Woke::Failed) return StartCause::WaitCancelled;
    const bool took = woke == Woke::Input && queue.take_message();
    if (took || queue.procedure_calls() != calls_before) return StartCause::WaitCancelled;
    // A timeout may end a little early (the deadline decides). Input the queue reports that gave the
    // loop nothing to do: from now on only new input counts. Nothing has looked at the queue since
    // take_message did, so nothing that arrives can be missed.
    if (woke == Woke::Input) input = Input::New;
  }
  return StartCause::WaitCancelled;
}

std::chrono::milliseconds milliseconds_until(LoopClock::time_point deadline, LoopClock::time_point now) {
  if (deadline <= now) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
}

}  // namespace vozizu::platform
