/*
 * Gives the channel its real clock: time from the steady clock, and condition-variable waits that
 * stop at the deadline when one is given.
 */
#include "vozizu/config/monitor_clock.h"

namespace vozizu::config {

namespace {

class SteadyMonitorClock final : public MonitorClock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  // Either wait can wake early or spuriously, so the caller must check its queue again after
  // waking.
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
            std::optional<TimePoint> deadline) override {
    if (deadline) {
      changed.wait_until(lock, *deadline);
    } else {
      changed.wait(lock);
    }
  }
};

}  // namespace

MonitorClock& steady_monitor_clock() {
  static SteadyMonitorClock clock;
  return clock;
}

}  // namespace vozizu::config
