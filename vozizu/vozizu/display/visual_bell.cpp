/*
 * Computes the bell flash's opacity over time: ring records a start time, intensity_at_instant
 * maps the elapsed fraction of the duration through the animation's curve, and completed clears
 * the start time once the duration has passed. Between the end of the duration and the next
 * completed call the intensity holds at 1 - p3.
 */
#include "vozizu/display/visual_bell.h"

#include <algorithm>
#include <array>

namespace vozizu::display {
namespace {

using Coefficients = std::array<double, 4>;

Coefficients coefficients(config::BellAnimation animation) {
  using A = config::BellAnimation;
  // Ease and EaseOut share one set of coefficients; Linear and any value not listed leave the
  // switch for the set after it.
  switch (animation) {
    case A::Ease:
    case A::EaseOut: return {0.25, 0.1, 0.25, 1.0};
    case A::EaseOutSine: return {0.39, 0.575, 0.565, 1.0};
    case A::EaseOutQuad: return {0.25, 0.46, 0.45, 0.94};
    case A::EaseOutCubic: return {0.215, 0.61, 0.355, 1.0};
    case A::EaseOutQuart: return {0.165, 0.84, 0.44, 1.0};
    case A::EaseOutQuint: return {0.23, 1.0, 0.32, 1.0};
    case A::EaseOutExpo: return {0.19, 1.0, 0.22, 1.0};
    case A::EaseOutCirc: return {0.075, 0.82, 0.165, 1.0};
    case A::Linear: break;
  }
  return {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};  // the Bernstein form of t itself
}

double cubic_bernstein(double t, const Coefficients& p) {
  const double u = 1.0 - t;
  // At t = 0 the value is p[0] and at t = 1 it is p[3]; at t = 0.5 the weights are 1/8, 3/8, 3/8,
  // 1/8, so EaseOutCubic gives 0.51375 and an intensity of 0.48625.
  return u * u * u * p[0] + 3.0 * u * u * t * p[1] + 3.0 * u * t * t * p[2] + t * t * t * p[3];
}

}  // namespace

VisualBell::VisualBell(const config::BellConfig& config) : animation_(config.animation), duration_(config.duration) {}

void VisualBell::update_config(const config::BellConfig& config) {
  animation_ = config.animation;
  duration_ = std::chrono::milliseconds(config.duration);
}

double VisualBell::ring(TimePoint now) {
  start_time_ = now;
  return intensity_at_instant(now);
}

double VisualBell::intensity_at_instant(TimePoint instant) const {
  // A zero duration returns before the division below, and an instant before the start gives 0
  // rather than a negative fraction.
  if (duration_.count() == 0 || !start_time_ || instant < *start_time_) return 0.0;
  const double elapsed = std::chrono::duration<double>(instant - *start_time_).count();
  const double total = std::chrono::duration<double>(duration_).count();
  // Clamping keeps t at 1 after the duration has passed, so the curve's end value holds instead of
  // running past it.
  const double t = std::min(elapsed / total, 1.0);
  const double inverse = animation_ == config::BellAnimation::Linear ? t : cubic_bernstein(t, coefficients(animation_));
  return 1.0 - inverse;
}

bool VisualBell::completed(TimePoint now) {
  if (start_time_ && now - *start_time_ >= duration_) start_time_.reset();
  return !start_time_.has_value();
}

}  // namespace vozizu::display
