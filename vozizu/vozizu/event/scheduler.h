#pragma once
// The program's one timer queue: every timer of every window, ordered by deadline.
//
// A timer holds a whole event (window id included) and posts it unchanged when it expires. The queue
// is a deque kept sorted by deadline, earliest first; a new timer goes after every timer with an
// earlier or equal deadline, so timers due at the same instant fire in the order they were scheduled.
// It holds a handful of timers per window, so insertion is a linear scan and no heap is needed.
//
// `fire_due` runs when the event loop is about to wait: it posts the events of the due timers and
// returns the earliest remaining deadline, which is how long the loop may sleep. A repeating timer is
// re-armed from the clock at firing time (a late timer fires once and does not try to catch up), and
// the copy is queued before the fired event is posted. Everything runs on the UI thread; the clock is
// injected so that tests control time.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "vozizu/event/event.h"
#include "vozizu/event/event_sender.h"

namespace vozizu::event {

// What a timer is for.
enum class Topic : std::uint8_t {
  SelectionScrolling = 0,
  DelayedSearch = 1,
  BlinkCursor = 2,
  BlinkTimeout = 3,
  ClipboardFeedback = 4,
  Frame = 5,
};

std::string_view topic_name(Topic topic);

// The fixed periods of the timers whose period is not configured.
inline constexpr std::chrono::milliseconds kSelectionScrollingInterval{15};
inline constexpr std::chrono::milliseconds kDelayedSearchDelay{500};
inline constexpr std::chrono::milliseconds kClipboardFeedbackDuration{1600};

struct TimerId {
  Topic topic = Topic::Frame;
  WindowId window_id;

  friend constexpr bool operator==(const TimerId&, const TimerId&) = default;
};

class Scheduler {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  using Duration = Clock::duration;
  using Now = std::function<TimePoint()>;

  struct Timer {
    Event event;
    TimePoint deadline;
    // Present only for a repeating timer: the period it is re-armed with.
    std::optional<Duration> interval;
    TimerId id;
  };

  explicit Scheduler(std::shared_ptr<EventSender> sender, Now now = &Clock::now);

  // Queues a timer that expires `interval` from now; with `repeat` it is re-armed each time it fires.
  // Never replaces a timer of the same id: callers that want to replace one unschedule it first.
  // A deadline past the clock's range is a fatal error.
  void schedule(Event event, Duration interval, bool repeat, TimerId id);

  // Removes the earliest timer with this id; none when there is none.
  std::optional<Timer> unschedule(TimerId id);

  // Drops every timer of the window, whatever its topic.
  void unschedule_window(WindowId window_id);

  // Whether a timer with this id is queued.
  bool scheduled(TimerId id) const;

  // Posts the events of the timers due now (re-arming repeating ones) and returns the earliest
  // remaining deadline, or none when the queue is empty (the loop then waits for the next event).
  std::optional<TimePoint> fire_due();

  // The queued timers, earliest first.
  const std::deque<Timer>& timers() const { return timers_; }

 private:
  void insert(Timer timer);

  std::shared_ptr<EventSender> sender_;
  Now now_;
  std::deque<Timer> timers_;
};

// The cursor-blink timer's period: the configured interval in milliseconds, at least 10 ms (and at
// most about 31 years, so that no configured value can overflow the clock).
Scheduler::Duration cursor_blink_interval(std::uint64_t interval_ms);

// When cursor blinking stops after it (re)starts: the larger of the timeout in whole seconds and two
// blink periods; none for a timeout of 0 (blinking never stops).
std::optional<Scheduler::Duration> cursor_blink_timeout(std::uint8_t timeout_s, std::uint64_t interval_ms);

// `start` + `interval`, fatal with "overflow when adding duration to instant" past the clock's range.
Scheduler::TimePoint checked_deadline(Scheduler::TimePoint start, Scheduler::Duration interval);

}  // namespace vozizu::event
