// The application events: debug forms, copies, and posting through the window system's proxy, with
// replies and the events whose newest value is all that matters bounded on their way.

#include "vozizu/event/event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "recording_sender.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/event/event_sender.h"
#include "vozizu/platform/event_loop_proxy.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/reply_budget.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/terminal/term/waiting_events.h"

namespace vozizu::event {
namespace {

namespace te = terminal::events;

// Fills every optional field so that each user text shows in the debug form as a byte count: the
// working directory is 7 bytes, the command parts are 3, 2 and 11 bytes, the title is 8 bytes, the
// class parts are 3 and 4 bytes, and the option is 19 bytes.
WindowOptions full_options() {
  WindowOptions options;
  options.terminal_options.working_directory = "C:\\work";
  options.terminal_options.hold = true;
  options.terminal_options.command = {"cmd", "/c", "echo secret"};
  options.window_identity.title = "my title";
  options.window_identity.window_class = WindowClass{"Gen", "Inst"};
  options.option = {"cursor.style=\"Beam\""};
  return options;
}

// One case per payload variant. User texts appear only as byte counts ("top secret" is 10 bytes,
// "bad\nvalue" is 9), while the ConfigReload path appears quoted in full. Both Message forms are
// covered: with a target and without one.
TEST(EventDebugForm, EveryVariantAndUserTextsAsLengths) {
  struct Case {
    Event event;
    std::string expected;
  };
  const Case cases[] = {
      {{WindowId(3), terminal::TermEvent(te::Wakeup{})},
       "Event { window_id: Some(WindowId(3)), payload: Terminal(Wakeup) }"},
      {{WindowId(1), terminal::TermEvent(te::Title{"top secret"})},
       "Event { window_id: Some(WindowId(1)), payload: Terminal(Title(10 bytes)) }"},
      {{std::nullopt, payloads::ConfigReload{"/home/u/vozizu.toml"}},
       "Event { window_id: None, payload: ConfigReload(\"/home/u/vozizu.toml\") }"},
      {{std::nullopt, Message{"bad\nvalue", MessageType::Warning, "vozizu_config_derive"}},
       "Event { window_id: None, payload: Message(Message { text: 9 bytes, ty: Warning, target: "
       "Some(\"vozizu_config_derive\") }) }"},
      {{std::nullopt, Message{"x", MessageType::Error, std::nullopt}},
       "Event { window_id: None, payload: Message(Message { text: 1 bytes, ty: Error, target: None }) }"},
      {{WindowId(2), terminal::ScrollRequest::delta(-3)},
       "Event { window_id: Some(WindowId(2)), payload: Scroll(Delta(-3)) }"},
      {{std::nullopt, payloads::CreateWindow{}},
       "Event { window_id: None, payload: CreateWindow(WindowOptions { terminal_options: TerminalOptions { "
       "working_directory: None, hold: false, command: [] }, window_identity: WindowIdentity { title: None, "
       "class: None }, option: [] }) }"},
      {{std::nullopt, payloads::CreateWindow{full_options()}},
       "Event { window_id: None, payload: CreateWindow(WindowOptions { terminal_options: TerminalOptions { "
       "working_directory: Some(7 bytes), hold: true, command: [3 bytes, 2 bytes, 11 bytes] }, window_identity: "
       "WindowIdentity { title: Some(8 bytes), class: Some(Class { general: 3 bytes, instance: 4 bytes }) }, "
       "option: [19 bytes] }) }"},
      {{WindowId(4), payloads::BlinkCursor{}}, "Event { window_id: Some(WindowId(4)), payload: BlinkCursor }"},
      {{WindowId(4), payloads::BlinkCursorTimeout{}},
       "Event { window_id: Some(WindowId(4)), payload: BlinkCursorTimeout }"},
      {{WindowId(4), payloads::ClipboardFeedbackTimeout{}},
       "Event { window_id: Some(WindowId(4)), payload: ClipboardFeedbackTimeout }"},
      {{WindowId(4), payloads::SearchNext{}}, "Event { window_id: Some(WindowId(4)), payload: SearchNext }"},
      {{WindowId(4), payloads::Frame{}}, "Event { window_id: Some(WindowId(4)), payload: Frame }"},
  };
  // Each case is checked on its own, so a failure names the exact pair that differs.
  for (const Case& c : cases) {
    EXPECT_EQ(to_string(c.event), c.expected);
  }
}

// A Message copy must compare equal but own separate text storage, which differing data pointers
// show. A CreateWindow copy must equal a freshly built `full_options()`.
TEST(EventCopy, CopiesTextsAndSharesReplyFormatters) {
  const Event message{std::nullopt, Message{"text", MessageType::Error, "target"}};
  const Event message_copy = message;
  EXPECT_EQ(std::get<Message>(message_copy.payload), std::get<Message>(message.payload));
  EXPECT_NE(std::get<Message>(message_copy.payload).text.data(), std::get<Message>(message.payload).text.data());

  const Event create{std::nullopt, payloads::CreateWindow{full_options()}};
  const Event create_copy = create;
  EXPECT_EQ(std::get<payloads::CreateWindow>(create_copy.payload).options, full_options());

  // A ColorRequest carries an index and a formatter; the copy must share that formatter
  // (`shares_with`) rather than hold an independent one.
  const Event request{WindowId(1), terminal::TermEvent(te::ColorRequest{
                                       12, terminal::ColorFormatter([](terminal::Rgb) { return std::string("r"); })})};
  const Event request_copy = request;
  const auto& a = std::get<te::ColorRequest>(std::get<terminal::TermEvent>(request.payload));
  const auto& b = std::get<te::ColorRequest>(std::get<terminal::TermEvent>(request_copy.payload));
  EXPECT_TRUE(a.formatter.shares_with(b.formatter));
}

// A waker that counts its calls and always reports success, so a test can see how often posting
// woke the loop.
class CountingWaker final : public platform::LoopWaker {
 public:
  bool wake() override {
    ++wakes;
    return true;
  }
  int wakes = 0;
};

TEST(EventProxy, StampsTheWindowAndPostsInOrderThroughTheLoop) {
  auto waker = std::make_shared<CountingWaker>();
  auto channel = std::make_shared<platform::UserEventChannel<Event>>(waker);
  auto sender = std::make_shared<LoopEventSender>(platform::EventLoopProxy<Event>(channel));
  // The proxy stamps WindowId(7) on every terminal event it posts.
  EventProxy proxy(sender, WindowId(7));

  proxy.send_event(te::Title{"a"});
  proxy.send_event(te::Wakeup{});
  // A direct post through the sender keeps its own window id (None) and lands after the proxy's
  // two events.
  EXPECT_TRUE(sender->send(Event{std::nullopt, payloads::Frame{}}));

  const auto posted = channel->take_all();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(to_string(posted[0]), "Event { window_id: Some(WindowId(7)), payload: Terminal(Title(1 bytes)) }");
  EXPECT_EQ(to_string(posted[1]), "Event { window_id: Some(WindowId(7)), payload: Terminal(Wakeup) }");
  EXPECT_EQ(to_string(posted[2]), "Event { window_id: None, payload: Frame }");
  // Three posts made before any `take_all` lead to a single wake.
  EXPECT_EQ(waker->wakes, 1);
}

TEST(EventProxy, PostingAfterTheLoopEndedDropsTheEventQuietly) {
  auto channel = std::make_shared<platform::UserEventChannel<Event>>(std::make_shared<CountingWaker>());
  auto sender = std::make_shared<LoopEventSender>(platform::EventLoopProxy<Event>(channel));
  // The channel is closed before anything is posted, so every post that follows finds the loop
  // ended.
  channel->close();

  EventProxy proxy(sender, WindowId(1));
  // `send_event` returns nothing, so the drop shows only in the empty channel below.
  proxy.send_event(te::Exit{});  // no failure, no report
  // The sender itself reports the drop as false.
  EXPECT_FALSE(sender->send(Event{WindowId(1), payloads::Frame{}}));
  EXPECT_TRUE(channel->take_all().empty());
}

// A child that floods queries while the UI thread is busy: the loop's queue holds at most the
// budget's worth of replies, the first ones in order, and events that are no replies still arrive.
// Once the UI thread has answered them, replies pass again.
TEST(EventProxy, AQueryFloodQueuesRepliesOnlyUpToTheBudget) {
  // Captures log records so the single report of the budget can be counted.
  log::ScopedCapture capture;
  auto channel = std::make_shared<platform::UserEventChannel<Event>>(std::make_shared<CountingWaker>());
  auto sender = std::make_shared<LoopEventSender>(platform::EventLoopProxy<Event>(channel));
  auto proxy = std::make_shared<EventProxy>(sender, WindowId(2));
  // The Term reports to the proxy; the escape processor parses the fed bytes and drives the Term,
  // which emits replies as PtyWrite events.
  terminal::Term term(terminal::TermSize{80, 24}, terminal::TermOptions{}, proxy);
  terminal::EscapeProcessor processor;
  const auto feed = [&](const std::string& bytes) {
    processor.advance(term, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  };
  // Mode reports for modes nobody knows: each reply names its query.
  const auto query = [](std::size_t i) { return fmt::format("\x1b[{}$p", 10000 + i); };
  // Each reply embeds the query's number, so the order of the replies can be checked index by
  // index.
  const auto answer = [](std::size_t i) { return fmt::format("\x1b[{};0$y", 10000 + i); };

  std::string flood;
  // The flood is 500 queries over the budget, followed by a bell that is no reply.
  for (std::size_t i = 0; i < terminal::kMaxRepliesInFlight + 500; ++i) flood += query(i);
  feed(flood + "\a");

  std::deque<Event> posted = channel->take_all();
  // Only the budget's worth of replies is posted, plus the bell; the 500 extra replies are
  // dropped.
  ASSERT_EQ(posted.size(), terminal::kMaxRepliesInFlight + 1);
  for (std::size_t i = 0; i < terminal::kMaxRepliesInFlight; ++i) {
    const auto& write = std::get<te::PtyWrite>(std::get<terminal::TermEvent>(posted[i].payload));
    // The replies that pass are the first ones, in query order.
    ASSERT_EQ(write.text, answer(i)) << i;
  }
  EXPECT_TRUE(std::holds_alternative<te::Bell>(std::get<terminal::TermEvent>(posted.back().payload)));
  // The whole flood yields exactly one debug record.
  EXPECT_EQ(capture.sink().records_at(log::Level::Debug).size(), 1u);

  posted.clear();  // answered
  // After the posted replies have been taken and dropped, a new query gets its reply posted again.
  feed(query(0));
  posted = channel->take_all();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(std::get<te::PtyWrite>(std::get<terminal::TermEvent>(posted[0].payload)).text, answer(0));
}

// Repeats `piece` `count` times, reserving the exact size first.
std::string times(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// A child that floods events whose newest value is all that matters while the UI thread is busy:
// the loop's queue holds one event of the kind; while the UI thread has not acted on it, more of the
// flood posts nothing, and when it does, it gets the newest. Then the kind is posted again.
TEST(EventProxy, AFloodOfLatestValueEventsQueuesOneCarryingTheNewest) {
  // 10,000 titles set through OSC 0; the titles case then ends with an OSC 2 title "the newest",
  // which is 10 bytes.
  constexpr std::size_t kFlood = 10'000;
  std::string titles;
  for (std::size_t i = 0; i < kFlood; ++i) titles += fmt::format("\x1b]0;title {}\a", i);
  // In each case, `newest` is the debug form `take_latest` must return. In the reset case, CSI 22
  // t pushes a title before the flood and CSI 23 t resets after it, so the newest event is
  // ResetTitle.
  const struct {
    const char* name;
    std::string flood;
    std::string newest;
  } cases[] = {
      {"bells", times("\a", kFlood), "Bell"},
      {"titles", titles + "\x1b]2;the newest\a", "Title(10 bytes)"},
      {"titles and then the reset of the first (pushed before them)", "\x1b[22t" + titles + "\x1b[23t", "ResetTitle"},
      {"mouse mode toggles", times("\x1b[?1000h\x1b[?1000l", kFlood), "MouseCursorDirty"},
      {"blinking toggles", times("\x1b[?12h\x1b[?12l", kFlood), "CursorBlinkingChange"},
      {"clipboard stores", times("\x1b]52;c;Y29weQ==\a", kFlood) + "\x1b]52;c;dGhlIG5ld2VzdA==\a",
       "ClipboardStore(Clipboard, 10 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh channel, proxy, Term and processor for each case, so no waiting event carries over
    // from the previous kind.
    auto channel = std::make_shared<platform::UserEventChannel<Event>>(std::make_shared<CountingWaker>());
    auto proxy = std::make_shared<EventProxy>(
        std::make_shared<LoopEventSender>(platform::EventLoopProxy<Event>(channel)), WindowId(2));
    terminal::TermOptions options;
    // Enables OSC 52 copy and paste for the clipboard-store case.
    options.osc52 = terminal::Osc52::CopyPaste;
    terminal::Term term(terminal::TermSize{80, 24}, options, proxy);
    terminal::EscapeProcessor processor;
    const auto feed = [&](const std::string& bytes) {
      processor.advance(term, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };

    feed(c.flood);
    std::deque<Event> posted = channel->take_all();
    // The whole flood reaches the loop's queue as a single event.
    ASSERT_EQ(posted.size(), 1u);
    feed(c.flood);  // the UI thread has the event but has not acted on it
    // While the first event is still waiting, a second flood posts nothing.
    EXPECT_TRUE(channel->take_all().empty());
    // `take_latest` on the posted event yields the newest value the flood produced, not the first
    // one.
    const terminal::TermEvent acted_on =
        terminal::take_latest(std::get<terminal::TermEvent>(std::move(posted.front().payload)));
    EXPECT_EQ(terminal::to_string(acted_on), c.newest);

    // Once the event has been taken, the same kind is posted again, once.
    feed(c.flood);
    EXPECT_EQ(channel->take_all().size(), 1u);
  }
}

}  // namespace
}  // namespace vozizu::event
