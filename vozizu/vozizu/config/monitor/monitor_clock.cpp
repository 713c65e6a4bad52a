/*
 * Supplies the program's clock: real steady time, with waits handed straight to the lock's
 * condition-variable wait, timed when a deadline is given.
 */
#include "vozizu/config/monitor/monitor_clock.h"

namespace vozizu::config {

namespace {

class SteadyMonitorClock final : public MonitorClock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void wait(MutexLock& lock, std::condition_variable& changed, std::optional<TimePoint> deadline) override {
    if (deadline) {
      lock.wait_until(changed, *deadline);
    } else {
      lock.wait(changed);
    }
  }
};

}  // namespace

MonitorClock& steady_monitor_clock() {
  // A function-local static, built on first use and shared by every monitor.
  static SteadyMonitorClock clock;
  return clock;
}

}  // namespace vozizu::config
