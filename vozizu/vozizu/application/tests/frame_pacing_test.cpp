// When a window asks for frames and when its exit closes it, over a window that records what it is
// asked.

#include "vozizu/application/frame_pacing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "application/tests/fake_frame_window.h"

namespace vozizu::application {
namespace {

using fakes::FakeFrameWindow;
constexpr std::chrono::microseconds kInterval = fakes::kFrameInterval;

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
  // A key that shows the blinking cursor again and is written to the child (its echo follows as
  // Output); the same key while nothing goes to the child (a scroll, a vi-mode key).
  TypedKey,
  KeyNotWritten,
  Later,     // a quarter of the refresh interval passes
  Fallback,  // the fallback tick asked for comes
};

struct Clock {
  FramePacing::TimePoint now{};
};

// `log` is the window\'s: "ask" for every redraw request, "draw" for every frame drawn, and the
// fallback ticks asked for and dropped.
void run(FramePacing& pacing, FakeFrameWindow& window, std::vector<std::string>& log, Clock& clock, Step step) {
  switch (step) {
    case Step::Output: pacing.on_wakeup(window); return;
    case Step::Tick: pacing.on_frame_tick(window, clock.now); return;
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
    case Step::TypedKey:
      pacing.mark_typing_dirty();
      pacing.await_echo(window, clock.now);
      return;
    case Step::KeyNotWritten: pacing.mark_typing_dirty(); return;
    case Step::Later: clock.now += kInterval / 4; return;
    case Step::Fallback:
      if (!window.fallback_tick) return;
      clock.now += *std::exchange(window.fallback_tick, std::nullopt);
      pacing.on_frame_tick(window, clock.now);
      return;
  }
}

// Steps run on a new window, and what the window was asked for.
struct PacingCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> log;
};

void expect_logs(std::span<const PacingCase> cases) {
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacing pacing;
    std::vector<std::string> log;
    FakeFrameWindow window(log);
    Clock clock;
    for (const Step step : c.steps) run(pacing, window, log, clock, step);
    EXPECT_EQ(log, c.log);
  }
}

TEST(FramePacing, AsksForAFrameOnlyWhenOneIsNeededAndMayBeDrawn) {
  using enum Step;
  const PacingCase cases[] = {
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
  expect_logs(cases);
}

TEST(FramePacing, DrawsATypedKeyTogetherWithTheChildsEcho) {
  using enum Step;
  const PacingCase cases[] = {
      {"the echo arriving asks for one frame that shows the cursor and the echo",
       {TypedKey, Batch, Later, Output, Draw},
       {"fallback in 16000 us", "ask", "fallback dropped", "draw"}},
      {"without an echo the cursor is drawn at the fallback tick one interval later",
       {TypedKey, Batch, Fallback, Draw},
       {"fallback in 16000 us", "ask", "draw"}},
      {"typing that writes nothing to the child is drawn at once", {KeyNotWritten, Batch, Draw}, {"ask", "draw"}},
      {"another change of the batch is drawn at once, the cursor with it",
       {TypedKey, Change, Batch, Draw, Output, Tick},
       {"fallback in 16000 us", "ask", "fallback dropped", "draw", "ask"}},
      {"a tick before the deadline keeps the hold and asks for the rest of the interval",
       {Output, Draw, TypedKey, Batch, Later, Tick, Output, Draw},
       {"ask", "draw", "fallback in 12000 us", "ask", "fallback dropped", "draw"}},
      {"a tick after the deadline draws the held cursor",
       {Output, Draw, TypedKey, Batch, Later, Later, Later, Later, Tick},
       {"ask", "draw", "ask"}},
      {"later keys keep the first key's deadline",
       {TypedKey, Batch, Later, TypedKey, Batch, Fallback, Draw},
       {"fallback in 16000 us", "ask", "draw"}},
      {"a key after the frame is held anew",
       {TypedKey, Batch, Output, Draw, Tick, TypedKey, Batch},
       {"fallback in 16000 us", "ask", "fallback dropped", "draw", "fallback in 16000 us"}},
  };
  expect_logs(cases);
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
