// The bell's fading curves sampled at fixed instants.

#include "vozizu/display/visual_bell.h"

#include <gtest/gtest.h>

namespace vozizu::display {
namespace {

using namespace std::chrono_literals;
using config::BellAnimation;

// Builds a bell config with only the animation and duration set; every other field keeps its
// default.
config::BellConfig bell(BellAnimation animation, std::uint16_t duration_ms) {
  config::BellConfig config;
  config.animation = animation;
  config.duration = duration_ms;
  return config;
}

// A fixed ring instant keeps every sample reproducible and leaves room for the earlier instant
// kStart - 1ms.
const VisualBell::TimePoint kStart{std::chrono::seconds(100)};

TEST(VisualBell, CurvesAtSampledTimes) {
  struct Case {
    BellAnimation animation;
    std::uint16_t duration_ms;
    std::chrono::milliseconds after;
    double expected;
  };
  // Past the duration a curve holds its end value: Linear stays at 0.0 after 250 ms, while
  // EaseOutQuad stays at 0.06 at 100 ms and at 500 ms.
  const Case cases[] = {
      {BellAnimation::Linear, 100, 0ms, 1.0},
      {BellAnimation::Linear, 100, 50ms, 0.5},
      {BellAnimation::Linear, 100, 100ms, 0.0},
      {BellAnimation::Linear, 100, 250ms, 0.0},
      {BellAnimation::Ease, 150, 0ms, 0.75},
      {BellAnimation::EaseOut, 150, 0ms, 0.75},
      // t = 0.5: 1 - (0.125 * 0.25 + 0.375 * 0.1 + 0.375 * 0.25 + 0.125 * 1.0)
      {BellAnimation::Ease, 100, 50ms, 1.0 - 0.2875},
      {BellAnimation::EaseOutSine, 100, 0ms, 0.61},
      {BellAnimation::EaseOutQuad, 100, 100ms, 0.06},
      {BellAnimation::EaseOutQuad, 100, 500ms, 0.06},
      {BellAnimation::EaseOutCubic, 100, 0ms, 0.785},
      {BellAnimation::EaseOutQuart, 100, 0ms, 0.835},
      {BellAnimation::EaseOutQuint, 100, 0ms, 0.77},
      {BellAnimation::EaseOutExpo, 100, 0ms, 0.81},
      {BellAnimation::EaseOutCirc, 100, 0ms, 0.925},
      {BellAnimation::EaseOutCirc, 100, 100ms, 0.0},
      // t = 0.25: 1 - (0.421875 * 0.075 + 3 * 0.140625 * 0.82 + 3 * 0.046875 * 0.165 + 0.015625)
      {BellAnimation::EaseOutCirc, 200, 50ms, 1.0 - 0.41640625},
  };
  for (const Case& c : cases) {
    // A fresh bell for each case, rung at kStart, so no case sees another's ringing.
    VisualBell visual_bell(bell(c.animation, c.duration_ms));
    visual_bell.ring(kStart);
    EXPECT_NEAR(visual_bell.intensity_at_instant(kStart + c.after), c.expected, 1e-9)
        << static_cast<int>(c.animation) << " after " << c.after.count() << " ms";
  }
}

TEST(VisualBell, SilentWithoutDurationBeforeRingingAndBeforeTheStart) {
  VisualBell no_duration(bell(BellAnimation::Linear, 0));
  // With a zero duration, ringing answers 0.0 and the bell stays silent afterwards.
  EXPECT_EQ(no_duration.ring(kStart), 0.0);
  EXPECT_EQ(no_duration.intensity_at_instant(kStart + 1ms), 0.0);

  VisualBell visual_bell(bell(BellAnimation::Linear, 100));
  EXPECT_EQ(visual_bell.intensity_at_instant(kStart), 0.0);  // never rang
  EXPECT_TRUE(visual_bell.completed(kStart));
  // ring answers the intensity at its own instant: 1.0 for Linear at the start.
  EXPECT_EQ(visual_bell.ring(kStart), 1.0);
  EXPECT_EQ(visual_bell.intensity_at_instant(kStart - 1ms), 0.0);
}

TEST(VisualBell, CompletesAfterItsDurationAndRingingAgainRestarts) {
  VisualBell visual_bell(bell(BellAnimation::EaseOutQuad, 100));
  visual_bell.ring(kStart);
  EXPECT_FALSE(visual_bell.completed(kStart + 99ms));
  // The call order matters: at exactly 100 ms the curve still answers 0.06 until completed has
  // reported the end, and then it answers 0.0.
  EXPECT_NEAR(visual_bell.intensity_at_instant(kStart + 100ms), 0.06, 1e-9);
  EXPECT_TRUE(visual_bell.completed(kStart + 100ms));
  EXPECT_EQ(visual_bell.intensity_at_instant(kStart + 100ms), 0.0);  // the lingering 0.06 is gone

  // Ringing again starts the curve over from the new instant.
  visual_bell.ring(kStart + 1s);
  EXPECT_FALSE(visual_bell.completed(kStart + 1s + 50ms));
  EXPECT_NEAR(visual_bell.intensity_at_instant(kStart + 1s), 0.75, 1e-9);

  // A reload changes the curve of the ringing bell.
  visual_bell.update_config(bell(BellAnimation::Linear, 200));
  // The new curve is measured from the original ring: Linear over 200 ms at 50 ms gives 1 - 50/200
  // = 0.75.
  EXPECT_NEAR(visual_bell.intensity_at_instant(kStart + 1s + 50ms), 0.75, 1e-9);
}

}  // namespace
}  // namespace vozizu::display
