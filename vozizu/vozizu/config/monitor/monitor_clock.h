#pragma once
// The clock of the configuration watcher's thread: the time now, and a wait on a condition variable
// until a point of that clock. The program uses the steady clock; tests drive the thread with a clock
// whose time they move by hand.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "vozizu/base/mutex.h"

namespace vozizu::config {

class MonitorClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~MonitorClock() = default;
  virtual TimePoint now() const = 0;
  // Waits on `changed` (its mutex held by `lock`) until notified or, with a deadline, until the clock
  // reaches it. May return early: the caller checks its condition again.
  virtual void wait(MutexLock& lock, std::condition_variable& changed, std::optional<TimePoint> deadline) = 0;
};

// The steady clock of the system; shared, stateless.
MonitorClock& steady_monitor_clock();

}  // namespace vozizu::config
