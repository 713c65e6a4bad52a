/*
 * Implements the window, event-route, cursor-blink and clipboard-notice contexts over public
 * fields, so a test arranges state by writing fields and checks results by reading them back.
 * Plain window state goes straight into fields, display requests go into `pending`, answers for
 * the peer go into `replies`, and calls that would leave the window become formatted strings in
 * `calls`. The scheduler reads its time from the `clock` field, so `advance` moves `now()` and the
 * reference for timer deadlines together. Clipboard contents can be set and inspected through
 * `clipboard_state`, which the clipboard provider shares with the test.
 */
#pragma once
// A window context for the event handler's tests: a real terminal, message buffer, visual bell,
// scheduler and clipboard, an injected clock, and a log of every call that reaches the window,
// the peer or the input handlers, in order. The application's batch tests extend it to route the
// message bar, the frame and closing into the real application parts.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "actions/tests/fake_clipboard.h"
#include "actions/tests/fake_launcher.h"
#include "event/tests/recording_sender.h"
#include "support/null_listener.h"
#include "vozizu/platform/window_event.h"
#include "vozizu/window/clipboard_notice.h"
#include "vozizu/window/cursor_blinking.h"
#include "vozizu/window/event_routes.h"
#include "vozizu/window/window_event_context.h"

namespace vozizu::window::fakes {

class FakeWindow : public WindowEventContext,
                   public EventRoutes,
                   public CursorBlinkContext,
                   public ClipboardNoticeContext {
 public:
  // Members are built in declaration order, not in the order of this list; the scheduler,
  // clipboard and colour list are declared last so that the sender, clipboard state, clock and
  // config they use already exist. The size matches the 80x24 terminal, and the cell sizes are
  // fractional so that answers needing whole pixels show how they are made whole.
  FakeWindow()
      : sender(std::make_shared<event::testing::RecordingSender>()),
        clipboard_state(std::make_shared<actions::fakes::FakeClipboardState>()),
        term(terminal::TermSize{80, 24}, terminal::TermOptions{}, std::make_shared<terminal::testing::NullListener>()),
        bell(cfg.bell),
        scheduler_(sender, [this] { return clock; }),
        clipboard_(std::make_unique<actions::fakes::FakeClipboardProvider>(clipboard_state)),
        colors_(cfg.colors) {
    size.screen_lines = 24;
    size.columns = 80;
    size.cell_width = 9.5F;
    size.cell_height = 19.75F;
  }
  // The scheduler's clock refers to this object.
  FakeWindow(const FakeWindow&) = delete;
  // Deleting the copy also leaves no implicit move, so a FakeWindow stays where it was built.
  FakeWindow& operator=(const FakeWindow&) = delete;

  // Advances the injected clock.
  void advance(std::chrono::milliseconds step) { clock += step; }

  // Window 7; tests use 8 for another window's timers.
  platform::WindowId window_id() const override { return id; }
  const config::UiConfig& config() const override { return cfg; }
  TimePoint now() const override { return clock; }
  // Logs instead of setting `pending.dirty`, so tests can tell mark_dirty apart from
  // request_display_update.
  void mark_dirty() override { calls.emplace_back("mark_dirty"); }
  void set_occluded(bool occluded) override { occluded_ = occluded; }
  bool cursor_blink_timed_out() const override { return blink_timed_out; }
  void set_cursor_blink_timed_out(bool timed_out) override { blink_timed_out = timed_out; }
  std::optional<TimePoint> prev_bell_cmd() const override { return prev_bell; }
  void set_prev_bell_cmd(TimePoint started) override { prev_bell = started; }
  bool preserve_title() const override { return preserve_title_; }

  terminal::Term& terminal() override { return term; }
  void reply_to_pty(std::string bytes) override { replies.push_back(std::move(bytes)); }

  // Sets `pending.dirty` without logging anything; compare mark_dirty.
  void request_display_update() override { pending.dirty = true; }
  void resize_display(display::ClientSize client) override { pending.set_dimensions(client); }
  const display::DisplaySize& size_info() const override { return size; }
  const ColorList& colors() const override { return colors_; }
  // The message buffer decides whether the message is new, and its answer is passed back to the
  // caller.
  bool push_message(const event::Message& message) override { return messages.push(message); }
  void ring_visual_bell(TimePoint at) override { bell.ring(at); }
  bool cursor_hidden() const override { return cursor_hidden_; }
  void set_cursor_hidden(bool hidden) override { cursor_hidden_ = hidden; }
  void show_toast(display::Toast toast) override { toast_ = std::move(toast); }
  void clear_toast() override { toast_.reset(); }
  void set_ime_enabled(bool enabled) override { ime_enabled_ = enabled; }
  const std::optional<display::Preedit>& preedit() const override { return preedit_; }
  void set_preedit(std::optional<display::Preedit> preedit) override { preedit_ = std::move(preedit); }
  // Font sizes are counted in millionths of a point, the unit `font` stores.
  config::FontSize font_size() const override { return config::FontSize{font}; }
  // Stores the new size and logs it, so scaling tests see the exact value that was asked for.
  void set_font_size(config::FontSize new_size) override {
    font = new_size.millionths;
    calls.push_back(fmt::format("set_font_size({})", new_size.millionths));
  }

  double scale_factor() const override { return scale; }
  void set_scale_factor(double value) override { scale = value; }
  void set_title(std::string_view title) override { calls.push_back(fmt::format("set_title({})", title)); }
  void set_urgent(bool on) override { calls.push_back(fmt::format("set_urgent({})", on)); }
  void set_ime_inhibitor_focus(bool inhibit) override {
    calls.push_back(fmt::format("set_ime_inhibitor_focus({})", inhibit));
  }
  void close_window() override { calls.emplace_back("close_window"); }

  // The provider shares `clipboard_state` with the test, which reads what was stored and sets what
  // a load returns.
  actions::Clipboard& clipboard() override { return clipboard_; }
  ClipboardAnswerBudget& clipboard_answers() override { return clipboard_answers_; }
  actions::Launcher& launcher() override { return launcher_; }
  event::Scheduler& scheduler() override { return scheduler_; }

  // Input and request handlers only log their arguments in a readable form; no real handler runs.
  void key_input(const platform::KeyEvent& key) override {
    calls.push_back("key_input(" + platform::key_event_to_string(key) + ")");
  }
  void modifiers_input(std::uint32_t modifiers) override {
    calls.push_back(fmt::format("modifiers_input({})", modifiers));
  }
  void mouse_event(const platform::WindowEvent& event) override {
    calls.push_back("mouse_event(" + platform::debug_form(event) + ")");
  }
  void touch(const platform::window_events::Touch& event) override {
    calls.push_back("touch(" + platform::debug_form(event) + ")");
  }
  void report_focus(bool focused) override { calls.push_back(fmt::format("report_focus({})", focused)); }
  void reset_mouse_cursor() override { calls.emplace_back("reset_mouse_cursor"); }
  void paste(std::string_view text, bool as_paste) override {
    calls.push_back(fmt::format("paste({}, {})", text, as_paste));
  }
  void scroll(terminal::ScrollRequest request) override {
    calls.push_back("scroll(" + terminal::to_string(request) + ")");
  }
  void goto_match_unbounded() override { calls.emplace_back("goto_match_unbounded"); }
  // Stands for the window's own re-evaluation and only logs; the cursor-blinking tests call the
  // free update_cursor_blinking on this window instead, which runs the real logic.
  void update_cursor_blinking() override { calls.emplace_back("update_cursor_blinking"); }

  platform::WindowId id{7};
  config::UiConfig cfg;
  // Starts one hour past the clock's epoch; only `advance` moves it.
  TimePoint clock{std::chrono::hours(1)};
  std::shared_ptr<event::testing::RecordingSender> sender;
  std::shared_ptr<actions::fakes::FakeClipboardState> clipboard_state;
  actions::fakes::FakeLauncher launcher_;
  terminal::Term term;
  display::DisplayUpdate pending;
  display::DisplaySize size;
  display::MessageBuffer messages;
  display::VisualBell bell;
  std::optional<TimePoint> prev_bell;
  std::optional<display::Toast> toast_;
  std::optional<display::Preedit> preedit_;
  // 11 points, in millionths.
  std::uint32_t font = 11'000'000;
  double scale = 1.0;
  bool occluded_ = false;
  bool blink_timed_out = false;
  bool preserve_title_ = false;
  bool cursor_hidden_ = false;
  bool ime_enabled_ = false;
  std::vector<std::string> replies;  // the terminal's answers, sent with `reply_to_pty`
  // Tests compare the whole list, so both order and count matter; a test that runs several steps
  // on one window clears it between them.
  std::vector<std::string> calls;

 private:
  // Declared after the public fields they are built from; see the constructor.
  event::Scheduler scheduler_;
  actions::Clipboard clipboard_;
  ClipboardAnswerBudget clipboard_answers_;
  ColorList colors_;
};

}  // namespace vozizu::window::fakes
