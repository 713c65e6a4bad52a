/*
 * Implements the timer queue and the cursor-blink period helpers. `schedule` turns an interval
 * into a deadline with `checked_deadline` on the injected clock and hands the timer to `insert`,
 * which keeps the deque sorted. `fire_due` pops due timers from the front, re-queues each
 * repeating one through `schedule` with a fresh deadline, then posts its event through the shared
 * sender. `unschedule`, `unschedule_window` and `scheduled` scan the whole deque linearly.
 */
#include "vozizu/event/scheduler.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "vozizu/base/fatal.h"

namespace vozizu::event {

std::string_view topic_name(Topic topic) {
  switch (topic) {
    case Topic::SelectionScrolling: return "SelectionScrolling";
    case Topic::DelayedSearch: return "DelayedSearch";
    case Topic::BlinkCursor: return "BlinkCursor";
    case Topic::BlinkTimeout: return "BlinkTimeout";
    case Topic::ClipboardFeedback: return "ClipboardFeedback";
    case Topic::Frame: return "Frame";
  }
  // Reached only for a value outside the enumerators, which gets an empty name.
  return "";
}

Scheduler::Duration cursor_blink_interval(std::uint64_t interval_ms) {
  constexpr std::uint64_t kMinMs = 10;
  // Examples: 3 ms and 0 ms clamp up to 10 ms, 750 ms passes unchanged, and UINT64_MAX clamps down
  // to 10^12 ms.
  constexpr std::uint64_t kMaxMs = 1'000'000'000'000;
  return std::chrono::milliseconds(std::clamp(interval_ms, kMinMs, kMaxMs));
}

std::optional<Scheduler::Duration> cursor_blink_timeout(std::uint8_t timeout_s, std::uint64_t interval_ms) {
  if (timeout_s == 0) return std::nullopt;
  // Uses the clamped period, so timeout 1 s with 750 ms gives max(1 s, 1500 ms) = 1500 ms, timeout
  // 5 s gives 5 s, and timeout 1 s with 1 ms gives max(1 s, 20 ms) = 1 s.
  return std::max<Scheduler::Duration>(std::chrono::seconds(timeout_s), 2 * cursor_blink_interval(interval_ms));
}

Scheduler::TimePoint checked_deadline(Scheduler::TimePoint start, Scheduler::Duration interval) {
  using Rep = Scheduler::Duration::rep;
  const Rep base = start.time_since_epoch().count();
  const Rep step = interval.count();
  constexpr Rep kMax = std::numeric_limits<Rep>::max();
  constexpr Rep kMin = std::numeric_limits<Rep>::min();
  // Detects overflow without computing it: a positive step overflows exactly when base > max -
  // step, a negative one when base < min - step. A start of max - 1 s plus 1 s equals max - step,
  // so it passes and yields exactly max.
  if ((step > 0 && base > kMax - step) || (step < 0 && base < kMin - step)) {
    fatal("overflow when adding duration to instant");
  }
  return Scheduler::TimePoint(Scheduler::Duration(base + step));
}

Scheduler::Scheduler(std::shared_ptr<EventSender> sender, Now now) : sender_(std::move(sender)), now_(std::move(now)) {}

void Scheduler::insert(Timer timer) {
  // After every timer due at the same instant or earlier.
  const auto later = std::find_if(timers_.begin(), timers_.end(),
                                  [&](const Timer& queued) { return queued.deadline > timer.deadline; });
  // `later` is end() when no queued deadline is greater, so the timer is appended.
  timers_.insert(later, std::move(timer));
}

void Scheduler::schedule(Event event, Duration interval, bool repeat, TimerId id) {
  // The deadline is taken from the clock at call time, never from an earlier deadline.
  const TimePoint deadline = checked_deadline(now_(), interval);
  insert(Timer{std::move(event), deadline, repeat ? std::optional<Duration>(interval) : std::nullopt, id});
}

std::optional<Scheduler::Timer> Scheduler::unschedule(TimerId id) {
  // The first match from the front has the earliest deadline, because the deque is sorted.
  const auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
  if (found == timers_.end()) return std::nullopt;
  Timer timer = std::move(*found);
  timers_.erase(found);
  return timer;
}

void Scheduler::unschedule_window(WindowId window_id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.id.window_id == window_id; });
}

bool Scheduler::scheduled(TimerId id) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
}

std::optional<Scheduler::TimePoint> Scheduler::fire_due() {
  const TimePoint now = now_();
  // `<=` makes a timer due exactly now fire; the loop drains every due timer in one call, in
  // deadline order.
  while (!timers_.empty() && timers_.front().deadline <= now) {
    Timer timer = std::move(timers_.front());
    timers_.pop_front();
    if (timer.interval) {
      // Re-armed from the clock now, before the fired event is posted.
      schedule(timer.event, *timer.interval, true, timer.id);
    }
    // A loop that has ended drops the event.
    (void)sender_->send(std::move(timer.event));
  }
  // The front is the earliest deadline because the deque stays sorted.
  if (timers_.empty()) return std::nullopt;
  return timers_.front().deadline;
}

}  // namespace vozizu::event
