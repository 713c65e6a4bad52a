#pragma once
// The window flash when the bell rings: a rectangle in the bell colour whose opacity fades from its
// start value to 0 over the configured duration along the configured curve.
//
// The curves are cubic Bernstein polynomials of the elapsed fraction t with four fixed coefficients
// per animation, used directly as the polynomial's values (no curve is solved for t): the flash starts
// at 1 - p0 and ends at 1 - p3. `EaseOutQuad` therefore ends at 0.06 and stays there until
// `completed` runs. `Linear` fades as 1 - t.

#include <chrono>
#include <optional>

#include "vozizu/config/sections/bell.h"

namespace vozizu::display {

class VisualBell {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  explicit VisualBell(const config::BellConfig& config);

  // A new configuration replaces the curve and the duration; a ringing bell keeps ringing.
  void update_config(const config::BellConfig& config);

  // Starts (or restarts) the flash at `now`; the intensity at that instant.
  double ring(TimePoint now);

  // The flash's opacity at `instant`, 0 to 1: 0 without a duration, before the bell rang or when it
  // is not ringing.
  double intensity_at_instant(TimePoint instant) const;

  // Ends the flash once its duration has passed at `now`; whether the bell is not ringing.
  bool completed(TimePoint now);

  config::BellAnimation animation() const { return animation_; }
  std::chrono::milliseconds duration() const { return duration_; }
  std::optional<TimePoint> start_time() const { return start_time_; }

 private:
  config::BellAnimation animation_;
  std::chrono::milliseconds duration_;
  std::optional<TimePoint> start_time_;
};

}  // namespace vozizu::display
