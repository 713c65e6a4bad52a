#pragma once
// A display window for the frame pacing and batch tests: it logs "ask" for every redraw request into
// the test's log and keeps the frame and hold flags the test sets.

#include <string>
#include <vector>

#include "vozizu/application/frame_pacing.h"

namespace vozizu::application::fakes {

class FakeFrameWindow final : public FrameWindow {
 public:
  explicit FakeFrameWindow(std::vector<std::string>& log) : log_(log) {}

  bool has_frame() const override { return frame; }
  void allow_frame() override { frame = true; }
  void request_redraw() override { log_.emplace_back("ask"); }
  void redraw_delivered() override {}
  bool hold() const override { return held; }
  void release_hold() override { held = false; }

  bool frame = true;  // a new window may draw at once
  bool held = false;

 private:
  std::vector<std::string>& log_;
};

}  // namespace vozizu::application::fakes
