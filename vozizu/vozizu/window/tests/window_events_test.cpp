// One window's events: what each window event, user event and terminal event does to the window,
// the peer and the input handlers, over a fake window context.

#include "vozizu/window/window_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/term_test_peer.h"
#include "vozizu/terminal/term/mode.h"
#include "window/tests/fake_window.h"

namespace vozizu::window {
namespace {

using namespace std::chrono_literals;
using fakes::FakeWindow;
using std::chrono::milliseconds;
using terminal::TermEvent;
using terminal::TermMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace we = platform::window_events;
namespace te = terminal::events;

// Wraps a terminal event as a user event and passes the fake as both the window context and the
// routes.
void send(FakeWindow& window, TermEvent event) { handle_event(window, window, event::EventType{std::move(event)}); }

// Sets or clears one mode bit in the terminal's private state and leaves the other bits as they
// were.
void set_mode(terminal::Term& term, TermMode mode, bool on) {
  TermMode& modes = terminal::TermTestPeer::mode(term);
  modes = on ? (modes | mode) : (modes & ~mode);
}

// Every bell restarts the visual bell, but the command starts only once 100 ms have passed since
// the last start returned. With gaps {60, 60}: a start at 0; the bell at 60 is only 60 ms later
// and starts nothing; the bell at 120 is 120 ms after the start, so it starts again, two spawns.
// With starts taking 150 ms, the first returns at 150; a bell at 200 is 50 ms later, one spawn; a
// bell at 250 is 100 ms later, two.
TEST(WindowEvents, BellRingsEveryTimeButStartsTheCommandAtMostOncePer100Ms) {
  const struct {
    const char* name;
    std::vector<milliseconds> gaps;  // before each bell after the first
    bool command;
    bool spawn_fails;
    std::size_t spawns;
    milliseconds start_takes = 0ms;  // the clock's advance during each start
  } cases[] = {
      {"two bells 50 ms apart", {50ms}, true, false, 1},
      {"two bells 100 ms apart", {100ms}, true, false, 2},
      {"the pause counts from the last start, not the last bell", {60ms, 60ms}, true, false, 2},
      {"a failed start counts as a start", {50ms}, true, true, 1},
      {"no command", {0ms, 200ms}, false, false, 0},
      // The pause counts from when the start returned: a slow start does not use it up.
      {"two bells 50 ms apart, each start taking 150 ms", {50ms}, true, false, 1, 150ms},
      {"a bell 100 ms after a slow start returned", {100ms}, true, false, 2, 150ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    // A 100 ms linear visual bell, so its start time can be read after each bell.
    window.bell.update_config(config::BellConfig{config::BellAnimation::Linear, 100, {}, std::nullopt});
    if (c.command) window.cfg.bell.command = config::Program::with_args("beep.exe", {"-f", "440"});
    // Makes every spawn report this failure; the attempt is still recorded in the launcher's
    // calls.
    if (c.spawn_fails) window.launcher_.failure = "no such file";
    // Runs during each spawn and moves the clock by the case's start time.
    window.launcher_.while_spawning = [&window, &c] { window.advance(c.start_takes); };

    send(window, te::Bell{});
    for (const milliseconds gap : c.gaps) {
      window.advance(gap);
      const TimePoint rung_at = window.clock;
      send(window, te::Bell{});
      // The visual bell restarts with every bell.
      EXPECT_EQ(window.bell.start_time(), rung_at);
    }
    // Counts spawn attempts, failed ones included.
    EXPECT_EQ(window.launcher_.calls.size(), c.spawns);
    if (c.spawns > 0) {
      EXPECT_EQ(window.launcher_.calls[0].program, "beep.exe");
      EXPECT_THAT(window.launcher_.calls[0].args, ElementsAre("-f", "440"));
    }
  }
}

// Only an unfocused window with URGENCY_HINTS set asks for attention; the other combinations log
// nothing.
TEST(WindowEvents, BellAsksForAttentionOnlyWhenUnfocusedWithUrgencyHints) {
  const struct {
    bool focused;
    bool urgency_hints;
    std::vector<std::string> calls;
  } cases[] = {
      {false, true, {"set_urgent(true)"}},
      {true, true, {}},
      {false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("focused {} urgency {}", c.focused, c.urgency_hints));
    FakeWindow window;
    window.term.is_focused = c.focused;
    set_mode(window.term, TermMode::URGENCY_HINTS, c.urgency_hints);
    send(window, te::Bell{});
    EXPECT_EQ(window.calls, c.calls);
  }
}

// A zero width or height records no size and requests no redraw; a valid size does both.
TEST(WindowEvents, ResizeRecordsNonZeroSizesOnly) {
  const struct {
    std::uint32_t width, height;
    std::optional<display::ClientSize> recorded;
  } cases[] = {
      {800, 600, display::ClientSize{800, 600}},
      {800, 0, std::nullopt},  // minimized
      {0, 600, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{}x{}", c.width, c.height));
    FakeWindow window;
    handle_event(window, window, platform::WindowEvent{we::Resized{c.width, c.height}});
    EXPECT_EQ(window.pending.dimensions, c.recorded);
    EXPECT_EQ(window.pending.dirty, c.recorded.has_value());
  }
}

// The peer's title shows only with dynamic titles on and no title the window keeps for itself, and
// a reset then restores the configured title; otherwise neither event reaches the window.
TEST(WindowEvents, TitleFollowsThePeerOnlyWithDynamicTitlesAndNoTitleOfItsOwn) {
  const struct {
    bool dynamic_title;
    bool preserve_title;
    std::vector<std::string> calls;
  } cases[] = {
      {true, false, {"set_title(vim main.c)", "set_title(Configured)"}},
      {false, false, {}},
      {true, true, {}},
      {false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("dynamic {} preserve {}", c.dynamic_title, c.preserve_title));
    FakeWindow window;
    window.cfg.window.dynamic_title = c.dynamic_title;
    window.cfg.window.identity.title = "Configured";
    window.preserve_title_ = c.preserve_title;
    send(window, te::Title{"vim main.c"});
    send(window, te::ResetTitle{});
    EXPECT_EQ(window.calls, c.calls);
  }
}

// While unfocused, a load sends no answer, and a store neither changes the text nor counts as a
// store.
TEST(WindowEvents, ClipboardRequestsAreHonouredOnlyWhileFocused) {
  for (const bool focused : {true, false}) {
    SCOPED_TRACE(focused);
    FakeWindow window;
    window.term.is_focused = focused;
    window.clipboard_state->text = "secret";
    // The formatter wraps the text in angle brackets, so the reply shows that it went through the
    // formatter.
    const terminal::ClipboardFormatter reply([](std::string_view text) { return fmt::format("<{}>", text); });

    send(window, te::ClipboardLoad{terminal::ClipboardType::Clipboard, reply});
    send(window, te::ClipboardStore{terminal::ClipboardType::Clipboard, "from peer"});

    if (focused) {
      EXPECT_THAT(window.replies, ElementsAre("<secret>"));
      EXPECT_EQ(window.clipboard_state->text, "from peer");
    } else {
      EXPECT_THAT(window.replies, IsEmpty());
      EXPECT_EQ(window.clipboard_state->text, "secret");
      EXPECT_EQ(window.clipboard_state->stores, 0);
    }
  }
}

// An override set by the peer wins; without one, a palette or foreground index answers from the
// window's colour list. The cursor index 258 answers only when it has an override, and an index
// past the colour list gets no answer.
TEST(WindowEvents, ColorRequestAnswersWithTheOverrideElseTheColourList) {
  const Rgb override_color{1, 2, 3};
  const struct {
    const char* name;
    std::size_t index;
    bool with_override;
    std::optional<Rgb> reply;
  } cases[] = {
      {"palette entry", 1, false, std::nullopt},  // filled in from the colour list below
      {"palette entry set by the peer", 1, true, override_color},
      {"foreground", 256, false, std::nullopt},
      {"cursor without an override has no answer", 258, false, std::nullopt},
      {"cursor set by the peer", 258, true, override_color},
      {"index past the colour list", 269, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    // Writes the override straight into the terminal's colour table.
    if (c.with_override) terminal::TermTestPeer::colors(window.term)[c.index] = override_color;
    const terminal::ColorFormatter reply([](Rgb color) { return fmt::format("{},{},{}", color.r, color.g, color.b); });

    send(window, te::ColorRequest{c.index, reply});

    std::optional<Rgb> expected = c.reply;
    // Fills in the expected colour from the window's colour list for the cases that fall back to
    // it.
    if (!c.with_override && c.index != 258 && c.index < ColorList::kCount) expected = window.colors()[c.index];
    if (expected) {
      EXPECT_THAT(window.replies, ElementsAre(fmt::format("{},{},{}", expected->r, expected->g, expected->b)));
    } else {
      EXPECT_THAT(window.replies, IsEmpty());
    }
  }
}

// Cells of 9.5 by 19.75 pixels are reported as 9 and 19, and this answer comes before the later
// PtyWrite, in the order the events arrived.
TEST(WindowEvents, TextAreaSizeRequestGetsLinesColumnsAndWholeCellPixels) {
  FakeWindow window;
  const terminal::WindowSizeFormatter reply([](terminal::WindowSize size) {
    return fmt::format("{} {} {} {}", size.num_lines, size.num_cols, size.cell_width, size.cell_height);
  });
  send(window, te::TextAreaSizeRequest{reply});
  send(window, te::PtyWrite{"\x1b[0n"});
  EXPECT_THAT(window.replies, ElementsAre("24 80 9 19", "\x1b[0n"));
}

// The path is pasted as a paste, with no quoting despite its spaces, and with one space added
// after it.
TEST(WindowEvents, DroppedFilePastesItsPathAndOneSpace) {
  FakeWindow window;
  handle_event(window, window, platform::WindowEvent{we::DroppedFile{"C:\\My Files\\a b.txt"}});
  EXPECT_THAT(window.calls, ElementsAre("paste(C:\\My Files\\a b.txt , true)"));
}

// One character is typed (as_paste false) even when it takes three bytes; two or more characters
// are pasted. Each commit logs a redraw first and a blinking re-evaluation after the paste.
TEST(WindowEvents, ImeCommitOfOneCharacterIsTypedAndOfMoreIsPasted) {
  const struct {
    const char* text;
    bool as_paste;
  } cases[] = {
      {"a", false},
      {"\xe3\x81\x8b", false},  // one character of three bytes
      {"ab", true},
      {"\xe3\x81\x8b\xe3\x81\xaa", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FakeWindow window;
    handle_event(window, window, platform::WindowEvent{we::Ime{we::Ime::Kind::Commit, c.text, std::nullopt}});
    EXPECT_THAT(window.calls,
                ElementsAre("mark_dirty", fmt::format("paste({}, {})", c.text, c.as_paste), "update_cursor_blinking"));
  }
}

// The steps share one window, and the log is cleared before each, so every step is compared with
// the state the previous one left. Only a change in text or cursor redraws, and empty text clears
// the composition.
TEST(WindowEvents, PreeditRedrawsOnlyWhenTheCompositionChanges) {
  using Cursor = std::optional<std::pair<std::size_t, std::size_t>>;
  const struct {
    const char* name;
    const char* text;
    Cursor cursor;
    bool redraws;
  } steps[] = {
      {"first composition", "ka", Cursor{{0, 2}}, true}, {"the same again", "ka", Cursor{{0, 2}}, false},
      {"another cursor", "ka", Cursor{{2, 2}}, true},    {"no cursor", "ka", std::nullopt, true},
      {"no cursor again", "ka", std::nullopt, false},    {"ended", "", std::nullopt, true},
      {"ended again", "", std::nullopt, false},
  };
  FakeWindow window;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    window.calls.clear();
    handle_event(window, window, platform::WindowEvent{we::Ime{we::Ime::Kind::Preedit, step.text, step.cursor}});
    if (step.redraws) {
      EXPECT_THAT(window.calls, ElementsAre("update_cursor_blinking", "mark_dirty"));
    } else {
      EXPECT_THAT(window.calls, IsEmpty());
    }
    if (std::string_view(step.text).empty()) {
      EXPECT_EQ(window.preedit_, std::nullopt);
    } else {
      ASSERT_TRUE(window.preedit_.has_value());
      EXPECT_EQ(window.preedit_->text, step.text);
      EXPECT_EQ(window.preedit_->cursor_byte_offset, step.cursor);
    }
  }
}

// Disabling the input method drops the composition shown so far.
TEST(WindowEvents, ImeDisabledDropsTheComposition) {
  FakeWindow window;
  handle_event(window, window, platform::WindowEvent{we::Ime{we::Ime::Kind::Enabled, "", std::nullopt}});
  EXPECT_TRUE(window.ime_enabled_);
  handle_event(window, window, platform::WindowEvent{we::Ime{we::Ime::Kind::Preedit, "ka", std::nullopt}});
  handle_event(window, window, platform::WindowEvent{we::Ime{we::Ime::Kind::Disabled, "", std::nullopt}});
  EXPECT_FALSE(window.ime_enabled_);
  EXPECT_EQ(window.preedit_, std::nullopt);
}

TEST(WindowEvents, ScaleFactorChangeScalesTheFontSizeWithinLimits) {
  const struct {
    double old_scale, new_scale;
    std::uint32_t size, expected;
  } cases[] = {
      {1.0, 1.5, 11'000'000, 16'500'000},
      {2.0, 1.0, 1'500'000, 1'000'000},  // 0.75 pt, clamped
      {1.0, 2.0, 3'000'000'000, 3'999'000'000},
      {1.25, 1.25, 11'250'000, 11'250'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} -> {}, {}", c.old_scale, c.new_scale, c.size));
    FakeWindow window;
    window.scale = c.old_scale;
    window.font = c.size;
    handle_event(window, window, platform::WindowEvent{we::ScaleFactorChanged{c.new_scale}});
    EXPECT_EQ(window.scale, c.new_scale);
    EXPECT_THAT(window.calls, ElementsAre(fmt::format("set_font_size({})", c.expected)));
  }
}

// Every focus change re-evaluates blinking, reports the focus and updates the IME inhibitor, and
// gaining focus also clears urgency. When losing focus, a redraw is logged only with
// unfocused_hollow set.
TEST(WindowEvents, FocusChangeUpdatesTheTerminalCursorReportAndInputMethods) {
  const struct {
    bool focused;
    bool unfocused_hollow;
    std::vector<std::string> calls;
  } cases[] = {
      {true,
       true,
       {"mark_dirty", "set_urgent(false)", "update_cursor_blinking", "report_focus(true)",
        "set_ime_inhibitor_focus(false)"}},
      {false, true, {"mark_dirty", "update_cursor_blinking", "report_focus(false)", "set_ime_inhibitor_focus(true)"}},
      {false, false, {"update_cursor_blinking", "report_focus(false)", "set_ime_inhibitor_focus(true)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("focused {} hollow {}", c.focused, c.unfocused_hollow));
    FakeWindow window;
    // Starts in the opposite focus state, so the event is a real change.
    window.term.is_focused = !c.focused;
    window.cfg.cursor.unfocused_hollow = c.unfocused_hollow;
    handle_event(window, window, platform::WindowEvent{we::Focused{c.focused}});
    EXPECT_EQ(window.term.is_focused, c.focused);
    EXPECT_EQ(window.calls, c.calls);
  }
}

// A message equal to one already held neither redraws nor adds an entry, while the same text as a
// warning counts as new.
TEST(WindowEvents, MessagesRedrawOnlyWhenNew) {
  FakeWindow window;
  const event::Message message{"bad key", event::MessageType::Error, "vozizu_config_derive"};
  handle_event(window, window, event::EventType{message});
  EXPECT_TRUE(window.pending.dirty);
  EXPECT_EQ(window.messages.size(), 1u);

  // Clears the pending update so the effect of the second delivery can be seen.
  window.pending = {};
  handle_event(window, window, event::EventType{message});
  EXPECT_FALSE(window.pending.dirty);
  EXPECT_EQ(window.messages.size(), 1u);

  handle_event(window, window,
               event::EventType{event::Message{"bad key", event::MessageType::Warning, "vozizu_config_derive"}});
  EXPECT_TRUE(window.pending.dirty);
  EXPECT_EQ(window.messages.size(), 2u);
}

// Blink timers are scheduled for this window and for window 8. A blink hides the cursor; the
// timeout shows it, sets the timed-out flag and cancels only this window's blink timer. The three
// events log two mark_dirty calls in all.
TEST(WindowEvents, BlinkTogglesTheCursorUntilTheTimeoutStopsIt) {
  FakeWindow window;
  const platform::WindowId other{8};
  const auto blink_event = [](platform::WindowId id) { return event::Event{id, event::payloads::BlinkCursor{}}; };
  window.scheduler().schedule(blink_event(window.id), 750ms, true, {event::Topic::BlinkCursor, window.id});
  window.scheduler().schedule(blink_event(other), 750ms, true, {event::Topic::BlinkCursor, other});

  handle_event(window, window, event::EventType{event::payloads::BlinkCursor{}});
  EXPECT_TRUE(window.cursor_hidden_);
  handle_event(window, window, event::EventType{event::payloads::BlinkCursorTimeout{}});
  EXPECT_FALSE(window.cursor_hidden_);
  EXPECT_TRUE(window.blink_timed_out);
  EXPECT_FALSE(window.scheduler().scheduled({event::Topic::BlinkCursor, window.id}));
  EXPECT_TRUE(window.scheduler().scheduled({event::Topic::BlinkCursor, other}));

  // A blink already posted before the timeout leaves the cursor shown.
  handle_event(window, window, event::EventType{event::payloads::BlinkCursor{}});
  EXPECT_FALSE(window.cursor_hidden_);
  EXPECT_THAT(window.calls, ElementsAre("mark_dirty", "mark_dirty"));
}

TEST(WindowEvents, ClipboardNoticeEndsWithItsTimeout) {
  FakeWindow window;
  window.toast_ = display::Toast::Copied;
  handle_event(window, window, event::EventType{event::payloads::ClipboardFeedbackTimeout{}});
  EXPECT_EQ(window.toast_, std::nullopt);
  EXPECT_THAT(window.calls, ElementsAre("mark_dirty"));
}

TEST(WindowEvents, OcclusionIsStored) {
  FakeWindow window;
  handle_event(window, window, platform::WindowEvent{we::Occluded{true}});
  EXPECT_TRUE(window.occluded_);
  handle_event(window, window, platform::WindowEvent{we::Occluded{false}});
  EXPECT_FALSE(window.occluded_);
}

// A plain press of the a key that yields the text "a".
platform::KeyEvent key_a() {
  platform::KeyEvent key;
  key.logical_key = platform::CharacterKey{"a"};
  key.key_without_modifiers = platform::CharacterKey{"a"};
  key.text = "a";
  return key;
}

// Input events reach their handler unchanged, a key press flagged as held when the focus came is
// dropped, and redraw, wakeup and frame reach no handler here.
TEST(WindowEvents, InputAndRequestsGoToTheirHandlers) {
  const we::CursorMoved moved{10.0, 20.0};
  const we::Touch touch{1, 5.0, 6.0, we::TouchPhase::Started};
  const struct {
    const char* name;
    std::variant<platform::WindowEvent, event::EventType> event;
    std::vector<std::string> calls;
  } cases[] = {
      {"key",
       platform::WindowEvent{we::KeyboardInput{key_a(), false}},
       {"key_input(" + platform::key_event_to_string(key_a()) + ")"}},
      {"key held when the focus came", platform::WindowEvent{we::KeyboardInput{key_a(), true}}, {}},
      {"modifiers", platform::WindowEvent{we::ModifiersChanged{1}}, {"modifiers_input(1)"}},
      {"cursor moved", platform::WindowEvent{moved}, {"mouse_event(" + platform::debug_form(moved) + ")"}},
      {"cursor left", platform::WindowEvent{we::CursorLeft{}}, {"mouse_event(CursorLeft)"}},
      {"touch", platform::WindowEvent{touch}, {"touch(" + platform::debug_form(touch) + ")"}},
      {"close", platform::WindowEvent{we::CloseRequested{}}, {"close_window"}},
      {"redraw", platform::WindowEvent{we::RedrawRequested{}}, {}},
      {"scroll",
       event::EventType{terminal::ScrollRequest::delta(-3)},
       {"scroll(" + terminal::to_string(terminal::ScrollRequest::delta(-3)) + ")"}},
      {"search next", event::EventType{event::payloads::SearchNext{}}, {"goto_match_unbounded"}},
      {"mouse cursor", event::EventType{TermEvent{te::MouseCursorDirty{}}}, {"reset_mouse_cursor"}},
      {"blinking", event::EventType{TermEvent{te::CursorBlinkingChange{}}}, {"update_cursor_blinking"}},
      {"wakeup", event::EventType{TermEvent{te::Wakeup{}}}, {}},
      {"frame", event::EventType{event::payloads::Frame{}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    // std::visit calls the handle_event overload that matches the variant's alternative, either a
    // window event or a user event.
    std::visit([&](const auto& e) { handle_event(window, window, e); }, c.event);
    EXPECT_EQ(window.calls, c.calls);
  }
}

}  // namespace
}  // namespace vozizu::window
