#include "vozizu/display/meter.h"

namespace vozizu::display {

void Meter::record(std::chrono::nanoseconds elapsed) {
  const double micros = elapsed.count() > 0 ? static_cast<double>(elapsed.count()) / 1000.0 : 0.0;
  const double old = samples_[index_];
  samples_[index_] = micros;
  // Replaces the old sample's share of the average instead of summing all ten again.
  average_ = micros / 10.0 + (average_ - old / 10.0);
  index_ = (index_ + 1) % samples_.size();
}

}  // namespace vozizu::display
