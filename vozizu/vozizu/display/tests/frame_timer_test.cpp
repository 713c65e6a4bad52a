// Frame pacing on an injected clock: the tick grid, late frames and interval changes.

#include "vozizu/display/frame_timer.h"

#include <gtest/gtest.h>

#include "vozizu/display/meter.h"

namespace vozizu::display {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

const FrameTimer::TimePoint kTimerStart{std::chrono::seconds(1000)};

TEST(FrameTimer, RefreshIntervalFromMillihertz) {
  EXPECT_EQ(refresh_interval(60'000), 16'666us);
  EXPECT_EQ(refresh_interval(144'000), 6'944us);
  EXPECT_EQ(refresh_interval(59'940), 16'683us);
  EXPECT_EQ(refresh_interval(0), 16'666us);  // an unknown rate paces at 60 Hz
}

TEST(FrameTimer, FramesLandOnTheTickGrid) {
  const microseconds interval = 16'666us;
  FrameTimer timer(kTimerStart);

  // The first frame adopts the interval: a whole interval, and the grid starts now.
  const auto first = kTimerStart + 3ms;
  EXPECT_EQ(timer.compute_timeout(interval, first), interval);
  EXPECT_EQ(timer.base(), first);

  // A frame drawn 5 ms later waits for the next tick.
  EXPECT_EQ(timer.compute_timeout(interval, first + 5ms), interval - 5ms);
  EXPECT_EQ(timer.last_synced_timestamp(), first + interval);

  // Drawn right on that tick: the one after it.
  EXPECT_EQ(timer.compute_timeout(interval, first + interval), interval);
  EXPECT_EQ(timer.last_synced_timestamp(), first + 2 * interval);
}

TEST(FrameTimer, LateFrameIsImmediateAndStaysOnTheGrid) {
  const microseconds interval = 16'666us;
  FrameTimer timer(kTimerStart);
  timer.compute_timeout(interval, kTimerStart);
  timer.compute_timeout(interval, kTimerStart + 1ms);  // scheduled at kTimerStart + interval

  // Idle for 100 ms: 100000 = 6 * 16666 + 4, so the last tick is 4 us ago.
  const auto late = kTimerStart + 100ms;
  EXPECT_EQ(timer.compute_timeout(interval, late), 0us);
  EXPECT_EQ(timer.last_synced_timestamp(), late - 4us);

  // The following frame waits for the next tick of the same grid, less than one interval.
  const auto after = late + 1ms;
  EXPECT_EQ(timer.compute_timeout(interval, after), interval - 4us - 1ms);
  EXPECT_EQ(timer.base(), kTimerStart);
}

TEST(FrameTimer, IntervalChangeRestartsTheGrid) {
  FrameTimer timer(kTimerStart);
  timer.compute_timeout(16'666us, kTimerStart);
  const auto moved = kTimerStart + 40ms;  // the window moved to a 144 Hz monitor
  EXPECT_EQ(timer.compute_timeout(6'944us, moved), 6'944us);
  EXPECT_EQ(timer.base(), moved);
  EXPECT_EQ(timer.refresh_interval(), 6'944us);
  EXPECT_EQ(timer.compute_timeout(6'944us, moved + 1ms), 5'944us);
}

TEST(Meter, AveragesTheLastTenSamples) {
  Meter meter;
  EXPECT_EQ(meter.average_us(), 0.0);
  meter.record(10us);
  EXPECT_DOUBLE_EQ(meter.average_us(), 1.0);  // nine samples still 0
  for (int i = 0; i < 9; ++i) meter.record(10us);
  EXPECT_DOUBLE_EQ(meter.average_us(), 10.0);
  meter.record(20us);  // replaces the oldest 10 us sample
  EXPECT_DOUBLE_EQ(meter.average_us(), 11.0);
  meter.record(-5us);  // a clock that went backwards counts as 0
  EXPECT_DOUBLE_EQ(meter.average_us(), 10.0);
  meter.record(1500ns);
  EXPECT_NEAR(meter.average_us(), 9.15, 1e-9);
}

}  // namespace
}  // namespace vozizu::display
