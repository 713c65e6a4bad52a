// When a window asks for frames and when its exit closes it, over a window that records what it is
// asked.

#include "vozizu/application/frame_pacing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "application/tests/fake_frame_window.h"

namespace vozizu::application {
namespace {

using fakes::FakeFrameWindow;

enum class Step {
  Output,        // the terminal has new output
  Tick,          // the monitor's frame tick
  Change,        // an event of the batch changed what the window shows
  Batch,         // the end of a batch run by the event loop
  RedrawBatch,   // the end of a batch run for a redraw request
  Draw,          // a redraw request arrives: the frame drawn, which takes the frame tick
  DrawWithBell,  // the same while the visual bell rings: the frame needs a successor
  Hide,
  Show,
};

// `log` is the window's: "ask" for every redraw request, and "draw" for every frame drawn.
void run(FramePacing& pacing, FakeFrameWindow& window, std::vector<std::string>& log, Step step) {
  switch (step) {
    case Step::Output: pacing.on_wakeup(window); return;
    case Step::Tick: pacing.on_frame_tick(window); return;
    case Step::Change: pacing.mark_dirty(); return;
    case Step::Batch: pacing.after_batch(window, false); return;
    case Step::RedrawBatch: pacing.after_batch(window, true); return;
    case Step::Draw:
    case Step::DrawWithBell:
      if (!pacing.start_frame(window)) return;
      if (step == Step::DrawWithBell) pacing.request_next_frame(window);
      log.emplace_back("draw");
      window.frame = false;
      return;
    case Step::Hide: pacing.set_occluded(true); return;
    case Step::Show: pacing.set_occluded(false); return;
  }
}

TEST(FramePacing, AsksForAFrameOnlyWhenOneIsNeededAndMayBeDrawn) {
  using enum Step;
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
  } cases[] = {
      {"output with a frame available asks at once", {Output}, {"ask"}},
      {"output after a frame waits for the tick", {Output, Draw, Output, Output, Tick}, {"ask", "draw", "ask"}},
      {"a tick with nothing new asks nothing", {Output, Draw, Tick}, {"ask", "draw"}},
      {"a batch that changed something asks", {Change, Batch}, {"ask"}},
      {"a batch that changed nothing asks nothing", {Batch}, {}},
      {"a batch run for a redraw request leaves it to that frame", {Change, RedrawBatch, Draw}, {"draw"}},
      {"a batch right after a frame waits for the tick",
       {Change, Batch, Draw, Change, Batch, Tick},
       {"ask", "draw", "ask"}},
      {"a hidden window's batch asks nothing and draws nothing; shown again it draws the change",
       {Hide, Change, Batch, Draw, Show, Batch, Draw},
       {"ask", "draw"}},
      {"a ringing bell asks for the frame after its own", {Change, Batch, DrawWithBell, Tick}, {"ask", "ask", "draw"}},
      {"a bell frame drawn without a frame available leaves the next one to the tick",
       {Output, Draw, DrawWithBell, Tick},
       {"ask", "draw", "draw", "ask"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacing pacing;
    std::vector<std::string> log;
    FakeFrameWindow window(log);
    for (const Step step : c.steps) run(pacing, window, log, step);
    EXPECT_EQ(log, c.log);
  }
}

class RecordingListener final : public terminal::EventListener {
 public:
  void send_event(terminal::TermEvent event) override { events.push_back(std::move(event)); }
  std::vector<terminal::TermEvent> events;
};

TEST(FramePacing, TheChildsExitClosesTheWindowUnlessItHoldsTillTheUserClosesIt) {
  const struct {
    const char* name;
    bool hold;
    bool user_closes;
    bool closes;
  } cases[] = {
      {"without hold the child's exit closes it", false, false, true},
      {"with hold the child's exit leaves it open", true, false, false},
      {"with hold the user's close request closes it", true, true, true},
      {"without hold the user's close request closes it", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    FakeFrameWindow window(log);
    window.held = c.hold;
    RecordingListener events;
    if (c.user_closes) request_close(window, events);
    EXPECT_EQ(closes_on_exit(window), c.closes);
    // The close request reaches the application as the window's exit, like the child's.
    ASSERT_EQ(events.events.size(), c.user_closes ? 1U : 0U);
    if (c.user_closes) {
      EXPECT_TRUE(std::holds_alternative<terminal::events::Exit>(events.events[0]));
    }
  }
}

}  // namespace
}  // namespace vozizu::application
