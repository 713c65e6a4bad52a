// Whether the cursor blinks, and the blink timers a re-evaluation leaves behind.

#include "vozizu/window/cursor_blinking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "support/term_test_peer.h"
#include "window/tests/fake_window.h"

namespace vozizu::window {
namespace {

using namespace std::chrono_literals;
using config::ConfigCursorStyle;
using config::CursorBlinking;
using config::CursorShape;
using fakes::FakeWindow;
using terminal::CursorStyle;
using terminal::TermMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a configured style with a fixed block shape, so the cases below differ only in their
// blinking setting.
ConfigCursorStyle style(CursorBlinking blinking) {
  return ConfigCursorStyle(ConfigCursorStyle::WithBlinking{CursorShape::Block, blinking});
}

// Each case sets the configured normal and vi styles, the style the peer last set (none when
// empty), the terminal mode and whether an input-method composition is active, then checks what
// cursor_blinks answers. Always and Never override the peer; On and Off are only starting points
// the peer can flip, and a bare shape follows the peer.
TEST(CursorBlinking, ForcedByTheConfigurationElseAsThePeerSetIt) {
  const TermMode shown = TermMode::SHOW_CURSOR;
  // Carries no SHOW_CURSOR bit, yet "vi mode without a vi style" expects blinking, so vi mode does
  // not need that bit to blink.
  const TermMode vi = TermMode::VI;
  const struct {
    const char* name;
    ConfigCursorStyle configured;
    std::optional<ConfigCursorStyle> vi_configured;
    std::optional<CursorStyle> peer_style;
    TermMode mode;
    bool preedit;
    bool blinks;
  } cases[] = {
      {"Always blinks whatever the peer says",
       style(CursorBlinking::Always),
       {},
       CursorStyle{CursorShape::Block, false},
       shown,
       false,
       true},
      {"Never stays steady whatever the peer says",
       style(CursorBlinking::Never),
       {},
       CursorStyle{CursorShape::Block, true},
       shown,
       false,
       false},
      {"On starts blinking", style(CursorBlinking::On), {}, {}, shown, false, true},
      {"On, the peer stopped it",
       style(CursorBlinking::On),
       {},
       CursorStyle{CursorShape::Beam, false},
       shown,
       false,
       false},
      {"Off, the peer started it",
       style(CursorBlinking::Off),
       {},
       CursorStyle{CursorShape::Beam, true},
       shown,
       false,
       true},
      {"a bare shape, the peer started it",
       ConfigCursorStyle(CursorShape::Beam),
       {},
       CursorStyle{CursorShape::Beam, true},
       shown,
       false,
       true},
      {"a hidden cursor does not blink", style(CursorBlinking::Always), {}, {}, TermMode::NONE, false, false},
      {"a composition stops it", style(CursorBlinking::Always), {}, {}, shown, true, false},
      {"vi mode uses the vi style", style(CursorBlinking::Always), style(CursorBlinking::Never), {}, vi, false, false},
      {"vi mode without a vi style uses the normal one", style(CursorBlinking::Always), {}, {}, vi, false, true},
      {"vi mode's own style: steady over a blinking peer style", style(CursorBlinking::On),
       ConfigCursorStyle(CursorShape::Underline), CursorStyle{CursorShape::Beam, true}, vi, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    config::CursorConfig cursor;
    cursor.style = c.configured;
    cursor.vi_mode_style = c.vi_configured;
    terminal::TermOptions options;
    // The terminal gets the same styles as the config passed to cursor_blinks, so both agree about
    // the defaults.
    options.default_cursor_style = cursor.style.cursor_style();
    if (cursor.vi_mode_style) options.vi_mode_cursor_style = cursor.vi_mode_style->cursor_style();
    window.term.set_options(options);
    // The test peer writes the terminal's private state directly, in place of escape sequences
    // from the peer.
    terminal::TermTestPeer::cursor_style(window.term) = c.peer_style;
    terminal::TermTestPeer::mode(window.term) = c.mode;

    EXPECT_EQ(cursor_blinks(cursor, window.term, c.preedit), c.blinks);
  }
}

// Lists each pending timer as its topic and the time left until its deadline on the fake clock, in
// the scheduler's order, so a timer rescheduled after an advance shows its full period again.
std::vector<std::pair<event::Topic, std::chrono::milliseconds>> timers(FakeWindow& window) {
  std::vector<std::pair<event::Topic, std::chrono::milliseconds>> out;
  for (const auto& timer : window.scheduler().timers()) {
    out.emplace_back(timer.id.topic,
                     std::chrono::duration_cast<std::chrono::milliseconds>(timer.deadline - window.clock));
  }
  return out;
}

// An always-blinking config with a 750 ms period; the timeout is in seconds, and the next tests
// show that zero means no timeout.
void make_blinking(FakeWindow& window, bool focused, std::uint8_t timeout_s) {
  window.cfg.cursor.style = style(CursorBlinking::Always);
  window.cfg.cursor.blink_interval = 750;
  window.cfg.cursor.blink_timeout = timeout_s;
  window.term.is_focused = focused;
}

// Starts timed out to show that a fresh update clears the flag. The second update, 100 ms later,
// must leave exactly one timer per topic with 750 and 5000 ms left rather than 650 and 4900, and
// must log no window call.
TEST(CursorBlinking, FocusedBlinkingWindowGetsFreshTimers) {
  FakeWindow window;
  make_blinking(window, true, 5);
  window.blink_timed_out = true;
  update_cursor_blinking(window);
  window.advance(100ms);
  // Again: the earlier timers are replaced, not doubled, and restart from now.
  update_cursor_blinking(window);

  EXPECT_THAT(timers(window),
              ElementsAre(std::pair(event::Topic::BlinkCursor, 750ms), std::pair(event::Topic::BlinkTimeout, 5000ms)));
  EXPECT_FALSE(window.blink_timed_out);
  EXPECT_THAT(window.calls, IsEmpty());
}

// With a 1 s timeout and a 900 ms period the timeout becomes 1800 ms, two periods, because 1000 ms
// is shorter; a zero timeout schedules only the blink timer.
TEST(CursorBlinking, TimeoutIsAtLeastTwoPeriodsAndNoneForZero) {
  FakeWindow slow;
  make_blinking(slow, true, 1);
  slow.cfg.cursor.blink_interval = 900;
  update_cursor_blinking(slow);
  EXPECT_THAT(timers(slow),
              ElementsAre(std::pair(event::Topic::BlinkCursor, 900ms), std::pair(event::Topic::BlinkTimeout, 1800ms)));

  FakeWindow endless;
  make_blinking(endless, true, 0);
  update_cursor_blinking(endless);
  EXPECT_THAT(timers(endless), ElementsAre(std::pair(event::Topic::BlinkCursor, 750ms)));
}

// The first update schedules both timers; losing focus while the cursor is hidden must cancel
// them, show the cursor again and log exactly one mark_dirty.
TEST(CursorBlinking, UnfocusedOrSteadyWindowShowsTheCursorWithoutTimers) {
  FakeWindow window;
  make_blinking(window, true, 5);
  update_cursor_blinking(window);
  window.term.is_focused = false;
  window.cursor_hidden_ = true;

  update_cursor_blinking(window);

  EXPECT_THAT(timers(window), IsEmpty());
  EXPECT_FALSE(window.cursor_hidden_);
  EXPECT_THAT(window.calls, ElementsAre("mark_dirty"));
}

}  // namespace
}  // namespace vozizu::window
