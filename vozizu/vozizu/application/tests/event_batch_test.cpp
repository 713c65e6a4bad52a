// The order in which a window's events take effect, from their arrival at the application through
// the window's batches, and what the message bar's changes ask of the display: sequences of events
// over one window whose display, window and input handlers are fakes that log what reaches them.

#include "vozizu/application/event_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "application/tests/fake_frame_window.h"
#include "vozizu/application/app_event_route.h"
#include "vozizu/application/frame_pacing.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/event/event_sender.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/base64.h"
#include "vozizu/terminal/term/reply_budget.h"
#include "vozizu/window/clipboard_answers.h"
#include "window/tests/fake_window.h"

namespace vozizu::application {
namespace {

using testing::ElementsAre;

namespace we = platform::window_events;
namespace te = terminal::events;

constexpr std::string_view kConfigTarget = "vozizu_config_derive";

// The display's pending update and its application, logged as "layout[<the message shown>]", and the
// hint under the mouse, logged as "hint" when it is looked up again because the frame changed.
class FakeBatchDisplay final : public BatchDisplay {
 public:
  explicit FakeBatchDisplay(std::vector<std::string>& log) : log_(log) {}

  void request_layout() override { requested_ = true; }
  bool layout_requested() const override { return requested_; }
  void apply_update(const display::MessageBuffer& messages) override {
    const event::Message* shown = messages.message();
    log_.push_back("layout[" + (shown != nullptr ? shown->text : std::string()) + "]");
    requested_ = false;
  }
  bool refresh_hint_highlight(bool frame_changed) override {
    if (frame_changed) log_.emplace_back("hint");
    return std::exchange(hint_changes, false);
  }

  // The mouse moved onto a hint: the next look-up changes the highlight.
  bool hint_changes = false;

 private:
  std::vector<std::string>& log_;
  bool requested_ = false;
};

class PostedEvents final : public terminal::EventListener {
 public:
  void send_event(terminal::TermEvent event) override { events.push_back(std::move(event)); }
  std::vector<terminal::TermEvent> events;
};

// One window as the application drives it: the application's routing of its events, the real queue,
// message bar, batches, frame pacing and event handling (window_events.h), with the display, the
// window and the input handlers faked. The input handlers log what reaches them ("key(a)",
// "paste(...)", "update_cursor_blinking"); a batch logs "batch", the window's closing "closed", the
// bell "ring" and the start of its command "bell command", an answer to the peer "reply(<bytes>)".
// The child's output goes through a terminal of its own whose events reach the window through the
// window's event proxy, as in the program.
class TestWindow final : public window::fakes::FakeWindow {
 public:
  explicit TestWindow(bool hold)
      : child_events_(std::make_shared<event::testing::RecordingSender>()),
        child_terminal_(terminal::TermSize{80, 24}, child_terminal_options(),
                        std::make_shared<event::EventProxy>(child_events_, id)) {
    frame_window.held = hold;
    launcher_.while_spawning = [this] { calls.emplace_back("bell command"); };
  }

  // The child writes `bytes`; the terminal's events reach the application.
  void child_writes(std::string_view bytes) {
    child_parser_.advance(child_terminal_,
                          std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    for (event::Event& posted_event : std::exchange(child_events_->events, {})) arrive(std::move(posted_event));
  }

  // Processor::on_user_event for an event of this window (or of every window).
  void arrive(event::Event event) {
    if (closed) return;  // dropped: the window is gone
    switch (route_app_event(event)) {
      case AppEventRoute::ReloadConfig: reload_config(); return;
      case AppEventRoute::CreateWindow: return;
      case AppEventRoute::EveryWindow:
      case AppEventRoute::Queue: handle(QueuedEvent(std::move(event.payload)), false); return;
      case AppEventRoute::Output: frames.on_wakeup(frame_window); return;
      case AppEventRoute::FrameTick: frames.on_frame_tick(frame_window, FramePacing::TimePoint{}); return;
      case AppEventRoute::Exit:
        if (!closes_on_exit(frame_window)) return;
        closed = true;
        calls.emplace_back("closed");
        return;
    }
  }
  // Processor::on_window_event for every event but a redraw request.
  void window_event(platform::WindowEvent event) {
    if (!closed) handle(QueuedEvent(std::move(event)), false);
  }
  // The loop is about to sleep.
  void idle() {
    if (!closed) handle(std::nullopt, false);
  }
  // A redraw request: the batch, then the frame (WindowContext::draw).
  void redraw() {
    if (closed) return;
    handle(std::nullopt, true);
    if (!frames.start_frame(frame_window)) return;
    calls.emplace_back("draw");
    frame_window.frame = false;
  }

  // The messages queued, the one shown first.
  std::vector<std::string> message_texts() const {
    std::vector<std::string> texts;
    display::MessageBuffer left = events.messages();
    for (; left.message() != nullptr; left.pop()) texts.push_back(left.message()->text);
    return texts;
  }

  // --- What the batch's event handling reaches -----------------------------------------------------
  bool push_message(const event::Message& message) override { return events.push_message(message); }
  void request_display_update() override { display.request_layout(); }
  void mark_dirty() override { frames.mark_dirty(); }
  void ring_visual_bell(window::TimePoint) override { calls.emplace_back("ring"); }
  void reply_to_pty(std::string bytes) override { calls.push_back(fmt::format("reply({})", bytes)); }
  void set_occluded(bool occluded) override { frames.set_occluded(occluded); }
  void close_window() override { request_close(frame_window, posted); }
  void key_input(const platform::KeyEvent& key) override { calls.push_back("key(" + key.text.value_or("") + ")"); }
  // A press is a click on the message bar's close button (where mouse::handle_mouse_event sends it
  // to the window's `dismiss_message`); a move goes onto a hint.
  void mouse_event(const platform::WindowEvent& event) override {
    if (std::holds_alternative<we::CursorMoved>(event)) display.hint_changes = true;
    const auto* input = std::get_if<we::MouseInput>(&event);
    if (input != nullptr && input->state == platform::KeyState::Pressed) events.dismiss_message(display);
  }

  fakes::FakeFrameWindow frame_window{calls};
  bool closed = false;

 private:
  // WindowContext::handle_event; then the events the batch posted reach the application.
  void handle(std::optional<QueuedEvent> event, bool redraw_request) {
    if (!events.accept(std::move(event), redraw_request)) return;
    calls.emplace_back("batch");
    events.run(*this, *this, display, frames, frame_window, redraw_request);
    for (terminal::TermEvent& term_event : std::exchange(posted.events, {})) {
      arrive(event::Event{id, std::move(term_event)});
    }
  }
  // Processor::reload_config with a configuration that loads.
  void reload_config() {
    events.remove_messages_before_reload(display);
    // What window::update_config leaves for the next batch (config_update_test.cpp).
    events.queue(event::EventType{terminal::TermEvent{te::CursorBlinkingChange{}}});
    frames.mark_dirty();
  }

  static terminal::TermOptions child_terminal_options() {
    terminal::TermOptions options;
    options.osc52 = terminal::Osc52::CopyPaste;
    return options;
  }

  EventBatch events;
  FramePacing frames;
  FakeBatchDisplay display{calls};
  PostedEvents posted;
  std::shared_ptr<event::testing::RecordingSender> child_events_;
  terminal::Term child_terminal_;
  terminal::EscapeProcessor child_parser_;
};

using WindowStep = std::function<void(TestWindow&)>;

platform::KeyEvent typed(std::string text) {
  platform::KeyEvent key;
  key.logical_key = platform::CharacterKey{text};
  key.key_without_modifiers = platform::CharacterKey{text};
  key.text = std::move(text);
  return key;
}

WindowStep key(std::string text) {
  return [text](TestWindow& w) { w.window_event(we::KeyboardInput{typed(text), false}); };
}
// A dropped file, pasted as its path and a blank.
WindowStep paste(std::string path) {
  return [path](TestWindow& w) { w.window_event(we::DroppedFile{path}); };
}
// The logger's message for every window's bar.
WindowStep message(std::string text, std::optional<std::string> target) {
  return [text, target](TestWindow& w) {
    w.arrive(event::Event{std::nullopt, event::Message{text, event::MessageType::Error, target}});
  };
}
WindowStep config_message(std::string text) { return message(std::move(text), std::string(kConfigTarget)); }
WindowStep reload() {
  return [](TestWindow& w) { w.arrive(event::Event{std::nullopt, event::payloads::ConfigReload{"vozizu.toml"}}); };
}
// The terminal's notice of the child's exit, and the exit it posts right after.
WindowStep child_exit() {
  return [](TestWindow& w) { w.arrive(event::Event{w.id, terminal::TermEvent{te::ChildExit{0}}}); };
}
WindowStep window_exit() {
  return [](TestWindow& w) { w.arrive(event::Event{w.id, terminal::TermEvent{te::Exit{}}}); };
}
// The monitor's tick after a frame: the window may draw again.
WindowStep frame_tick() {
  return [](TestWindow& w) { w.arrive(event::Event{w.id, event::payloads::Frame{}}); };
}
WindowStep close_button() {
  return [](TestWindow& w) { w.window_event(we::CloseRequested{}); };
}
WindowStep click_message_close() {
  return [](TestWindow& w) { w.window_event(we::MouseInput{platform::KeyState::Pressed, {}}); };
}
WindowStep mouse_onto_hint() {
  return [](TestWindow& w) { w.window_event(we::CursorMoved{10.0, 20.0}); };
}
// The child writes `piece` `count` times over.
WindowStep child_writes(std::string_view piece, std::size_t count = 1) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += piece;
  return [bytes](TestWindow& w) { w.child_writes(bytes); };
}
WindowStep hide() {
  return [](TestWindow& w) { w.window_event(we::Occluded{true}); };
}
WindowStep idle() {
  return [](TestWindow& w) { w.idle(); };
}
WindowStep redraw() {
  return [](TestWindow& w) { w.redraw(); };
}

struct BatchCase {
  const char* name;
  bool hold;
  std::vector<WindowStep> steps;
  std::vector<std::string> log;
  std::vector<std::string> messages;
};

void check_batch(const BatchCase& c) {
  SCOPED_TRACE(c.name);
  TestWindow window(c.hold);
  for (const WindowStep& step : c.steps) step(window);
  EXPECT_EQ(window.calls, c.log);
  EXPECT_EQ(window.message_texts(), c.messages);
}

TEST(EventBatch, EventsTakeEffectInTheOrderTheApplicationGetsThem) {
  const std::string pasted = "paste(notes.txt , true)";
  const BatchCase cases[] = {
      {"input and messages in arrival order, then one layout with the bar as they left it, the hint, a frame",
       false,
       {key("a"), config_message("bad key"), paste("notes.txt"), message("no font", "vozizu_font"), idle()},
       {"batch", "key(a)", pasted, "layout[bad key]", "hint", "ask"},
       {"bad key", "no font"}},
      {"a reload removes the messages shown before the input queued ahead of it; one still queued stays",
       false,
       {config_message("old"), idle(), key("a"), config_message("new"), reload(), paste("notes.txt"), idle()},
       {"batch", "layout[old]", "hint", "ask", "batch", "key(a)", "update_cursor_blinking", pasted, "layout[new]",
        "hint", "ask"},
       {"new"}},
      {"a hint highlight that changes under the mouse asks for a frame",
       false,
       {mouse_onto_hint(), idle()},
       {"batch", "ask"},
       {}},
      {"with nothing queued the loop's sleep runs no batch", false, {idle(), idle()}, {}, {}},
      {"a batch for a redraw request lays out and draws without asking for the frame",
       false,
       {config_message("bad key"), redraw()},
       {"batch", "layout[bad key]", "hint", "draw"},
       {"bad key"}},
      {"a hidden window lays out but asks for no frame",
       false,
       {hide(), config_message("bad key"), idle()},
       {"batch", "layout[bad key]", "hint"},
       {"bad key"}},
      {"the child's exit is a notice in the queue: the window closes on its exit",
       false,
       {child_exit(), key("a"), idle(), window_exit()},
       {"batch", "key(a)", "closed"},
       {}},
      {"without hold the window's exit closes it with its queue unhandled",
       false,
       {key("a"), idle(), key("b"), child_exit(), window_exit(), idle()},
       {"batch", "key(a)", "closed"},
       {}},
      {"with hold the window stays after its child's exit and handles input",
       true,
       {key("a"), child_exit(), window_exit(), key("b"), idle()},
       {"batch", "key(a)", "key(b)"},
       {}},
      {"the user's close request closes a held window after the rest of its batch",
       true,
       {child_exit(), window_exit(), close_button(), key("b"), idle(), key("c"), idle()},
       {"batch", "key(b)", "closed"},
       {}},
  };
  for (const BatchCase& c : cases) check_batch(c);
}

TEST(EventBatch, EveryChangeOfTheMessageBarAsksForANewLayout) {
  const BatchCase cases[] = {
      {"dismissing the message shown shows the next",
       false,
       {config_message("first"), config_message("second"), idle(), click_message_close(), idle()},
       {"batch", "layout[first]", "hint", "ask", "batch", "layout[second]", "hint", "ask"},
       {"second"}},
      {"a message shown and dismissed in one batch leaves the bar empty",
       false,
       {config_message("first"), click_message_close(), idle()},
       {"batch", "layout[]", "hint", "ask"},
       {}},
      {"dismissing with no message asks nothing", false, {click_message_close(), idle()}, {"batch"}, {}},
      {"a message equal to a queued one asks nothing",
       false,
       {config_message("bad key"), redraw(), frame_tick(), config_message("bad key"), idle()},
       {"batch", "layout[bad key]", "hint", "draw", "batch"},
       {"bad key"}},
      {"a reload removes only the configuration's messages; the others keep their order",
       false,
       {message("no font", "vozizu_font"), config_message("bad key"), message("plain", std::nullopt),
        config_message("bad color"), idle(), reload(), idle()},
       {"batch", "layout[no font]", "hint", "ask", "batch", "update_cursor_blinking", "layout[no font]", "hint", "ask"},
       {"no font", "plain"}},
      {"a reload that removes no message asks no layout",
       false,
       {message("no font", "vozizu_font"), redraw(), frame_tick(), reload(), idle()},
       {"batch", "layout[no font]", "hint", "draw", "batch", "update_cursor_blinking", "hint", "ask"},
       {"no font"}},
      {"a reload with no message asks no layout",
       false,
       {reload(), idle()},
       {"batch", "update_cursor_blinking", "hint", "ask"},
       {}},
  };
  for (const BatchCase& c : cases) check_batch(c);
}

// The child floods events whose newest value is all that matters (see terminal/term/waiting_events.h)
// between two batches: each batch acts once on each kind, with the newest value.
TEST(EventBatch, AFloodOfTheChildsEventsTakesEffectOncePerBatchAsTheNewest) {
  constexpr std::size_t kFlood = 1000;
  const auto titles = [](std::string_view last) {
    std::string bytes;
    for (std::size_t i = 0; i < kFlood; ++i) bytes += fmt::format("\x1b]2;title {}\a", i);
    return child_writes(bytes + fmt::format("\x1b]2;{}\a", last));
  };
  const struct {
    const char* name;
    std::vector<WindowStep> steps;
    std::vector<std::string> log;
    std::string clipboard;  // what the clipboard holds at the end
  } cases[] = {
      {"bells ring once per batch and start the command once",
       {child_writes("\a", kFlood), idle(), child_writes("\a", kFlood), idle()},
       {"batch", "ring", "bell command", "batch", "ring"},
       "copied"},
      {"titles: the newest of each batch",
       {titles("first"), idle(), titles("second"), idle()},
       {"batch", "set_title(first)", "batch", "set_title(second)"},
       "copied"},
      {"a title and then its reset end as the reset, across kinds and other input",
       {child_writes("\x1b[22t"), titles("pushed over"), key("a"), child_writes("\a\x1b[23t"), idle()},
       {"batch", "set_title(Configured)", "key(a)", "ring", "bell command"},
       "copied"},
      {"mouse mode and blinking toggles: the state is read once",
       {child_writes("\x1b[?1000h\x1b[?1000l\x1b[?12h\x1b[?12l", kFlood), idle()},
       {"batch", "reset_mouse_cursor", "update_cursor_blinking"},
       "copied"},
      {"clipboard stores: the newest is stored",
       {child_writes("\x1b]52;c;Y29weQ==\a", kFlood), child_writes("\x1b]52;c;bmV3ZXN0\a"), idle()},
       {"batch"},
       "newest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window(false);
    window.term.is_focused = true;
    window.clipboard_state->text = "copied";
    window.cfg.bell.command = config::Program::with_args("beep.exe", {});
    window.cfg.window.dynamic_title = true;
    window.cfg.window.identity.title = "Configured";
    for (const WindowStep& step : c.steps) step(window);
    EXPECT_EQ(window.calls, c.log);
    EXPECT_EQ(window.clipboard_state->text, c.clipboard);
  }
}

// An OSC 52 carrying `text`: the child's store, and the answer to its load.
std::string osc52(std::string_view text) { return fmt::format("\x1b]52;c;{}\a", terminal::base64_encode(text)); }
constexpr std::string_view kOsc52Load = "\x1b]52;c;?\a";
constexpr std::string_view kDeviceAttributes = "\x1b[c";

// A window whose clipboard holds `text`, focused (the peer reaches the clipboard only then), whose
// child may use the clipboard.
void clipboard_window(TestWindow& window, std::string text) {
  window.term.is_focused = true;
  window.clipboard_state->text = std::move(text);
}

// The child's clipboard requests, written in one go, through a real terminal and the window's event
// proxy into a batch, the clipboard holding A: each read is answered in stream order with the
// clipboard as the stream left it at that read, other replies keep their places among the answers,
// and the system's clipboard is read and written at most once.
TEST(EventBatch, ClipboardReadsAreAnsweredInStreamOrderWithTheClipboardAsTheStreamLeftIt) {
  const std::string load(kOsc52Load);
  const struct {
    const char* name;
    std::string child_writes;
    std::vector<std::string> answers;
    std::string clipboard;  // at the end
  } cases[] = {
      {"read, store B, read", load + osc52("B") + load, {"A", "B"}, "B"},
      {"store X, read, store C", osc52("X") + load + osc52("C"), {"X"}, "C"},
      {"read, read", load + load, {"A", "A"}, "A"},
      {"store D, read, store E, read", osc52("D") + load + osc52("E") + load, {"D", "E"}, "E"},
      {"stores with no read between them: the newest wins",
       osc52("F") + osc52("G") + load + osc52("H") + osc52("I"),
       {"G"},
       "I"},
  };
  const std::string device_attributes = "reply(\x1b[?6c)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window(false);
    clipboard_window(window, "A");
    // A report asked before and after the requests comes before and after their answers.
    child_writes(std::string(kDeviceAttributes) + c.child_writes + std::string(kDeviceAttributes))(window);
    idle()(window);
    std::vector<std::string> expected = {"batch", device_attributes};
    for (const std::string& answer : c.answers) expected.push_back(fmt::format("reply({})", osc52(answer)));
    expected.push_back(device_attributes);
    EXPECT_EQ(window.calls, expected);
    EXPECT_EQ(window.clipboard_state->text, c.clipboard);
    EXPECT_LE(window.clipboard_state->loads, 1);
    EXPECT_LE(window.clipboard_state->stores, 1);
  }
}

// Floods of clipboard requests: loads wait within the reply budget and each batch makes answers up
// to its bound in bytes (one DEBUG record per flood, once the batch passed it); a batch reads and
// writes the system's clipboard once; stores with no load between them stay one event.
TEST(EventBatch, ClipboardFloodsStayWithinTheirBounds) {
  const std::string large(std::size_t{512} << 10, 'L');
  const std::size_t answer_bytes = osc52(large).size();
  // The answers a batch makes: up to the one that reaches the bound.
  const std::size_t answers_per_batch = (window::kMaxClipboardAnswerBytesPerBatch + answer_bytes - 1) / answer_bytes;
  const auto replies = [](const TestWindow& window) {
    return std::count_if(window.calls.begin(), window.calls.end(),
                         [](const std::string& call) { return call.starts_with("reply("); });
  };
  {
    SCOPED_TRACE("200,000 reads of a 512 KiB clipboard, with a key typed in the flood");
    TestWindow window(false);
    clipboard_window(window, large);
    log::ScopedCapture capture;
    child_writes(kOsc52Load, 100'000)(window);
    key("k")(window);
    child_writes(kOsc52Load, 100'000)(window);
    idle()(window);
    EXPECT_EQ(static_cast<std::size_t>(replies(window)), answers_per_batch);
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "key(k)"), 1);
    EXPECT_EQ(window.clipboard_state->loads, 1);
    EXPECT_THAT(capture.records(),
                ElementsAre(log::CapturedRecord{log::Level::Debug, "vozizu_terminal::replies",
                                                fmt::format("{} replies wait for the UI thread; further replies are "
                                                            "dropped",
                                                            terminal::kMaxRepliesInFlight)},
                            log::CapturedRecord{log::Level::Debug, "vozizu::clipboard",
                                                fmt::format("Clipboard answers of {} bytes made in one batch; further "
                                                            "clipboard loads are dropped",
                                                            answers_per_batch * answer_bytes)}));
    // The next batch answers again (the flood goes on: no new record).
    window.calls.clear();
    child_writes(kOsc52Load, 10)(window);
    idle()(window);
    EXPECT_EQ(static_cast<std::size_t>(replies(window)), answers_per_batch);
    EXPECT_EQ(capture.records().size(), 2u);
  }
  {
    SCOPED_TRACE("500,000 stores, the newest last");
    TestWindow window(false);
    clipboard_window(window, "A");
    child_writes(osc52("old"), 500'000)(window);
    child_writes(osc52("newest"))(window);
    idle()(window);
    EXPECT_EQ(window.calls, std::vector<std::string>{"batch"});
    EXPECT_EQ(window.clipboard_state->stores, 1);
    EXPECT_EQ(window.clipboard_state->text, "newest");
  }
  {
    SCOPED_TRACE("stores and reads in turn: every read within the reply budget gets its own store");
    TestWindow window(false);
    clipboard_window(window, "A");
    child_writes(osc52("D") + std::string(kOsc52Load) + osc52("E") + std::string(kOsc52Load), 5'000)(window);
    idle()(window);
    std::vector<std::string> expected = {"batch"};
    for (std::size_t i = 0; i < terminal::kMaxRepliesInFlight; ++i) {
      expected.push_back(fmt::format("reply({})", osc52(i % 2 == 0 ? "D" : "E")));
    }
    EXPECT_EQ(window.calls, expected);
    EXPECT_EQ(window.clipboard_state->stores, 1);
    EXPECT_EQ(window.clipboard_state->text, "E");
  }
}

}  // namespace
}  // namespace vozizu::application
