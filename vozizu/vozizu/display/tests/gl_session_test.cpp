// Making the context current, recovering from a lost or reset context, releasing it and applying
// queued renderer updates, against a session that records its calls.

#include "vozizu/display/gl_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vozizu/base/fatal.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::display {
namespace {

// Records the name of each call in order, so every test compares exact call sequences; `failure`
// decides what make_current reports, and `failing_step` picks which Result-returning step fails.
class FakeSession final : public GlSession {
 public:
  // is_current records nothing, so the expected call lists never show the checks of whether the
  // context is current.
  bool is_current() override { return current; }
  bool was_context_reset() override {
    calls.push_back("reset?");
    return reset;
  }
  // The session only becomes current when no failure is configured, and the configured failure is
  // passed back unchanged.
  std::optional<MakeCurrentFailure> make_current() override {
    calls.push_back("make current");
    if (!failure) current = true;
    return failure;
  }
  Result<void> make_not_current() override {
    calls.push_back("release");
    return result_of("release");
  }
  Result<void> recreate_context() override {
    calls.push_back("new context");
    return result_of("new context");
  }
  Result<void> make_new_context_current() override {
    calls.push_back("activate");
    return result_of("activate");
  }
  Result<void> recreate_renderer() override {
    calls.push_back("new renderer");
    return result_of("new renderer");
  }
  void resize_renderer() override { calls.push_back("resize renderer"); }
  void reset_glyph_cache() override { calls.push_back("reset glyphs"); }
  void resize_surface() override { calls.push_back("resize surface"); }
  void mark_fully_damaged() override { calls.push_back("full damage"); }
  std::string window_id() const override { return "WindowId(7)"; }
  const DisplaySize& size() const override { return display_size; }

  // A step fails only when its name equals `failing_step`; the error text "driver said no" is what
  // RecoveryFailuresAreFatal looks for after each fatal message.
  Result<void> result_of(const std::string& step) const {
    if (step == failing_step) return make_error("driver said no");
    return {};
  }

  bool current = false;
  bool reset = false;
  std::optional<MakeCurrentFailure> failure;
  std::string failing_step;
  DisplaySize display_size;
  std::vector<std::string> calls;
};

// The sequence expected after a detected reset or loss: a new context, made current, a new
// renderer, then resize, glyph reset and full damage.
const std::vector<std::string> kRecovery = {"new context",     "activate",     "new renderer",
                                            "resize renderer", "reset glyphs", "full damage"};

// Returns `first` followed by `rest`, so a case can write its leading call and the shared recovery
// sequence as one list.
std::vector<std::string> then(std::vector<std::string> first, const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// A current context is only asked whether it was reset; a context that is not current is made
// current. Recovery follows only a reset or a ContextLost failure, while an Other failure stops
// after the attempt.
TEST(GlSession, MakeCurrentRecoversOnlyFromLossOrReset) {
  struct Case {
    const char* name;
    bool current, reset;
    std::optional<GlSession::MakeCurrentFailure> failure;
    std::vector<std::string> calls;
  };
  using Failure = GlSession::MakeCurrentFailure;
  const Case cases[] = {
      {"current and fine", true, false, std::nullopt, {"reset?"}},
      {"current but reset", true, true, std::nullopt, then({"reset?"}, kRecovery)},
      {"not current", false, false, std::nullopt, {"make current"}},
      {"context lost", false, false, Failure::ContextLost, then({"make current"}, kRecovery)},
      {"other failure is left to drawing", false, false, Failure::Other, {"make current"}},
  };
  // Each case gets a fresh session, so call lists do not carry over between cases.
  for (const Case& c : cases) {
    FakeSession session;
    session.current = c.current;
    session.reset = c.reset;
    session.failure = c.failure;
    make_current(session);
    EXPECT_EQ(session.calls, c.calls) << c.name;
  }
}

// Recovering from a lost context logs an Info record for the loss and a Debug record after
// recovery, both naming the window by window_id().
TEST(GlSession, RecoveryLogs) {
  log::ScopedCapture capture;
  FakeSession session;
  session.failure = GlSession::MakeCurrentFailure::ContextLost;
  make_current(session);
  EXPECT_EQ(capture.records(),
            (std::vector<log::CapturedRecord>{
                {log::Level::Info, "vozizu::display", "Context lost for window WindowId(7)"},
                {log::Level::Debug, "vozizu::display", "Recovered window WindowId(7) from gpu reset"}}));
}

// Each recovery step that fails raises FatalError whose description contains that step's message
// on a new line.
TEST(GlSession, RecoveryFailuresAreFatal) {
  struct Case {
    const char* step;
    const char* message;
  };
  for (const Case c : {Case{"new context", "failed to recreate context.: driver said no"},
                       Case{"activate", "failed to reativate context after reset.: driver said no"},
                       Case{"new renderer", "failed to recreate renderer after reset: driver said no"}}) {
    FakeSession session;
    session.current = true;
    session.reset = true;
    session.failing_step = c.step;
    try {
      make_current(session);
      ADD_FAILURE() << c.step << " did not fail";
    } catch (const FatalError& error) {
      EXPECT_NE(error.description().find(std::string("\n") + c.message), std::string::npos) << error.description();
    }
    EXPECT_EQ(session.calls.back(), c.step);  // nothing after the failed step
  }
}

// Releasing is skipped for a context that is not current, and a failed release is fatal.
TEST(GlSession, MakeNotCurrentOnlyWhenCurrent) {
  FakeSession other;
  make_not_current(other);
  EXPECT_TRUE(other.calls.empty());

  FakeSession session;
  session.current = true;
  make_not_current(session);
  EXPECT_EQ(session.calls, (std::vector<std::string>{"release"}));

  session.failing_step = "release";
  EXPECT_THROW(make_not_current(session), FatalError);
}

// The first flag of the update resizes the surface before making the context current, and the
// second resets glyphs; the renderer is resized last either way. Padding and size are logged at
// Info, and the pending update is cleared so it is applied once.
TEST(GlSession, RendererUpdateAppliedOnce) {
  struct Case {
    RendererUpdate update;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{true, false}, {"resize surface", "make current", "resize renderer"}},
      {{false, true}, {"make current", "reset glyphs", "resize renderer"}},
      {{true, true}, {"resize surface", "make current", "reset glyphs", "resize renderer"}},
  };
  for (const Case& c : cases) {
    log::ScopedCapture capture;
    FakeSession session;
    session.display_size.padding_x = 2;
    // A fractional padding checks that the log prints it as "38.5".
    session.display_size.padding_y = 38.5f;
    session.display_size.width = 800;
    session.display_size.height = 600;
    std::optional<RendererUpdate> pending = c.update;
    process_renderer_update(session, pending);
    EXPECT_EQ(session.calls, c.calls);
    EXPECT_FALSE(pending);
    EXPECT_EQ(capture.sink().records_at(log::Level::Info),
              (std::vector<log::CapturedRecord>{{log::Level::Info, "vozizu::display", "Padding: 2 x 38.5"},
                                                {log::Level::Info, "vozizu::display", "Width: 800, Height: 600"}}));
    session.calls.clear();
    process_renderer_update(session, pending);  // nothing left
    EXPECT_TRUE(session.calls.empty());
  }
}

}  // namespace
}  // namespace vozizu::display
