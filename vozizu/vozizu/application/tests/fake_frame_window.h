#pragma once
// A display window for the frame pacing and batch tests: it logs "ask" for every redraw request, and
// the fallback ticks asked for and dropped, into the test's log, and keeps the frame and hold flags
// the test sets.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/application/frame_pacing.h"

namespace vozizu::application::fakes {

// The fake monitor's refresh interval.
inline constexpr std::chrono::microseconds kFrameInterval{16'000};

class FakeFrameWindow final : public FrameWindow {
 public:
  explicit FakeFrameWindow(std::vector<std::string>& log) : log_(log) {}

  bool has_frame() const override { return frame; }
  void allow_frame() override { frame = true; }
  void request_redraw() override { log_.emplace_back("ask"); }
  void redraw_delivered() override {}
  bool hold() const override { return held; }
  void release_hold() override { held = false; }
  std::chrono::microseconds frame_interval() const override { return kFrameInterval; }
  void schedule_fallback_tick(std::chrono::microseconds delay) override {
    fallback_tick = delay;
    log_.push_back("fallback in " + std::to_string(delay.count()) + " us");
  }
  void cancel_fallback_tick() override {
    fallback_tick.reset();
    log_.emplace_back("fallback dropped");
  }

  bool frame = true;  // a new window may draw at once
  bool held = false;
  std::optional<std::chrono::microseconds> fallback_tick;  // asked for and not dropped

 private:
  std::vector<std::string>& log_;
};

}  // namespace vozizu::application::fakes
