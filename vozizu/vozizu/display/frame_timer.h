#pragma once
// Frame pacing: when the next frame of a window may be drawn.
//
// Frames land on a grid of ticks one refresh interval apart that starts at `base`. Each frame asks
// for the delay to the next tick after the one it was scheduled at. A window idle for longer than an
// interval gets a delay of 0 (the output is drawn at once) and the grid stays anchored at `base`, so
// the following frame is back on it. A change of interval (the first frame too: the interval starts
// at 0) restarts the grid at that moment and waits one whole interval.

#include <chrono>
#include <cstdint>

namespace vozizu::display {

// The refresh interval of a monitor of `millihertz`, in whole microseconds (16 666 us at 60 Hz);
// 0 counts as 60 Hz.
std::chrono::microseconds refresh_interval(std::uint32_t millihertz);

class FrameTimer {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  explicit FrameTimer(TimePoint now) : base_(now), last_synced_timestamp_(now) {}

  // The delay from `now` until the next frame may be drawn at `interval`.
  std::chrono::microseconds compute_timeout(std::chrono::microseconds interval, TimePoint now);

  TimePoint base() const { return base_; }
  TimePoint last_synced_timestamp() const { return last_synced_timestamp_; }
  std::chrono::microseconds refresh_interval() const { return refresh_interval_; }

 private:
  TimePoint base_;
  TimePoint last_synced_timestamp_;
  std::chrono::microseconds refresh_interval_{0};
};

}  // namespace vozizu::display
