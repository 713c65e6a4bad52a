#pragma once
// The render-time meter: the running average of the last ten frames' drawing time.

#include <array>
#include <chrono>
#include <cstddef>

namespace vozizu::display {

class Meter {
 public:
  // Records one frame's drawing time; a negative time (the clock went backwards) counts as 0.
  void record(std::chrono::nanoseconds elapsed);

  // Average of the last ten samples in microseconds (missing samples count as 0).
  double average_us() const { return average_; }

 private:
  std::array<double, 10> samples_{};
  double average_ = 0;
  std::size_t index_ = 0;
};

}  // namespace vozizu::display
