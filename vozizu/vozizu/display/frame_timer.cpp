/*
 * Turns a monitor refresh rate into a frame interval and paces frames on a tick grid;
 * `compute_timeout` keeps the grid state between calls, so it is called once per drawn frame.
 */
#include "vozizu/display/frame_timer.h"

#include "vozizu/platform/window_monitor.h"

namespace vozizu::display {

std::chrono::microseconds refresh_interval(std::uint32_t millihertz) {
  if (millihertz == 0) millihertz = platform::kFallbackRefreshMillihertz;
  // Microseconds per frame are 1e9 / millihertz: 60000 mHz gives 16666.67, truncated to 16666.
  const double micros = 1'000'000.0 / static_cast<double>(millihertz) * 1000.0;
  return std::chrono::microseconds(static_cast<std::int64_t>(micros));
}

std::chrono::microseconds FrameTimer::compute_timeout(std::chrono::microseconds interval, TimePoint now) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;

  if (interval != refresh_interval_) {
    base_ = now;
    last_synced_timestamp_ = now;
    refresh_interval_ = interval;
    return interval;
  }

  const TimePoint next = last_synced_timestamp_ + refresh_interval_;
  if (next < now) {
    // Late: draw at once and remember the last tick of the grid as the one this frame belongs to.
    const microseconds elapsed = duration_cast<microseconds>(now - base_);
    // A zero interval equals the initial stored one, so it can reach this branch; the check avoids
    // a modulo by zero.
    const microseconds into_tick = interval.count() > 0 ? elapsed % interval : microseconds(0);
    last_synced_timestamp_ = now - into_tick;
    return microseconds(0);
  }
  last_synced_timestamp_ = next;
  return duration_cast<microseconds>(next - now);
}

}  // namespace vozizu::display
