// The PTY event loop around a fake pseudoconsole: the test plays the pipe threads and the child,
// from its own thread or from a listener hook that runs on the loop's thread while the loop sends an
// event (which places bytes exactly between two steps of the loop).
#include "vozizu/tty/event_loop.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fake_pty.h"
#include "loop_test_support.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/base/temp_folder.h"

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::eventually;
using testing::FakeConsole;
using ::testing::IsEmpty;
using testing::LoopListener;
using testing::screen_string;

constexpr std::size_t kPipeCapacity = std::size_t{1} << 20;

// Loop options whose passes have no time limit: a test that counts passes must not depend on how
// fast the machine parses.
PtyLoopOptions untimed() {
  PtyLoopOptions options;
  options.max_hold = std::chrono::hours(24);
  return options;
}

// One loop around a fake console, run on a thread of the test's own so that its state can be looked
// at once it has ended.
struct Harness {
  explicit Harness(PtyLoopOptions options = untimed(), std::size_t input_capacity = kPipeCapacity) {
    auto fake = testing::make_fake_pty(kPipeCapacity, input_capacity);
    console = fake.console;
    terminal::TermOptions term_options;
    term_options.scrolling_history = 1000;
    terminal = std::make_shared<terminal::FairLock<terminal::Term>>(terminal::TermSize{80, 24}, term_options, listener);
    loop = std::make_unique<PtyEventLoop>(terminal, listener, std::move(fake.pty), std::move(options));
    notifier.emplace(loop->notifier());
  }
  ~Harness() {
    if (thread.joinable()) {
      notifier->shutdown();
      thread.join();
    }
  }

  void start() {
    thread = std::thread([this] { state.emplace(loop->run()); });
  }
  // Waits for the loop to end by itself (the child's exit) or after a shutdown.
  void join() { thread.join(); }
  void stop() {
    notifier->shutdown();
    join();
  }

  std::shared_ptr<LoopListener> listener = std::make_shared<LoopListener>();
  std::shared_ptr<FakeConsole> console;
  SharedTerm terminal;
  std::unique_ptr<PtyEventLoop> loop;
  std::optional<PtyNotifier> notifier;
  std::optional<PtyLoopState> state;
  std::thread thread;
};

// A clock that runs with the steady clock, shifted by an offset the test moves.
struct ShiftedClock {
  std::shared_ptr<std::atomic<std::int64_t>> offset_ms = std::make_shared<std::atomic<std::int64_t>>(0);

  terminal::escape::SyncUpdate::Now now() const {
    return
        [offset = offset_ms] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(offset->load()); };
  }
  void shift(std::chrono::milliseconds by) const { *offset_ms += by.count(); }
};

const std::string kSyncBegin = "\x1b[?2026h";
const std::string kSyncEnd = "\x1b[?2026l";

// ---- read passes -------------------------------------------------------------------------------

TEST(PtyEventLoopRead, OutputReachesTheTerminalWithOneWakeupPerPass) {
  Harness h;
  h.start();
  h.console->write_output("hello\r\nw\xC3\xB6rld");
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "hello\nw\xC3\xB6rld"; }));
  h.stop();
  EXPECT_THAT(h.listener->texts(), ElementsAre("Wakeup"));
}

TEST(PtyEventLoopRead, APassEndsOnceItHasParsed65535BytesAndTheRestFollowsInTheNext) {
  // Each bell is parsed inside a pass; its hook adds the next piece of output before the pass reads
  // again. The first read brings 65,534 bytes, the second 1 (reaching the mark), so "tail", written
  // while that byte is parsed, must wait for a second pass, which must be woken although the first
  // pass emptied the pipe.
  Harness h;
  std::atomic<int> bells = 0;
  h.listener->on_event = [&](const terminal::TermEvent& event) {
    if (std::holds_alternative<terminal::events::Bell>(event)) {
      h.console->write_output(++bells == 1 ? "\a" : "tail");
    }
  };
  h.console->write_output(std::string(65'533, 'x') + "\a");
  h.start();
  ASSERT_TRUE(eventually([&] { return h.listener->count("Wakeup") == 2; }))
      << ::testing::PrintToString(h.listener->texts());
  h.stop();
  EXPECT_THAT(h.listener->texts(), ElementsAre("Bell", "Bell", "Wakeup", "Wakeup"));
  EXPECT_THAT(screen_string(*h.terminal), ::testing::EndsWith("xtail"));
}

TEST(PtyEventLoopRead, APassThatReadsNothingTakesNoDataLockAndPostsNothing) {
  Harness h;
  auto held = h.terminal->lock();  // the UI thread holds the terminal throughout
  h.notifier->notify("x");
  h.start();
  // Reaching the write means the passes before it (the first registration reports readable with an
  // empty pipe) did not wait for the terminal.
  ASSERT_TRUE(eventually([&] { return h.console->unread_input() == 1; }));
  EXPECT_THAT(h.listener->texts(), IsEmpty());
  h.stop();
}

TEST(PtyEventLoopRead, WhileTheTerminalIsHeldThePassBuffersThenParsesAndRecordsEachByteOnce) {
  // A folder of this run's own: copies of the suite may run at the same time.
  const TempFolder folder;
  const std::filesystem::path recording = folder.path() / "vozizu-loop-test.recording";
  PtyLoopOptions options = untimed();
  options.ref_test = true;
  options.recording_path = recording;
  Harness h(options);
  h.start();
  {
    auto held = h.terminal->lock();
    h.console->write_output("abc");
    ASSERT_TRUE(eventually([&] { return h.console->unread_output() == 0; }));
    h.console->write_output("def");  // the same pass keeps reading: it does not wait for the terminal
    ASSERT_TRUE(eventually([&] { return h.console->unread_output() == 0; }));
    EXPECT_THAT(h.listener->texts(), IsEmpty());
  }
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "abcdef"; }));
  h.console->write_output("ghi");
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "abcdefghi"; }));
  h.stop();
  EXPECT_THAT(h.listener->texts(), ElementsAre("Wakeup", "Wakeup"));

  std::ifstream file(recording, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "abcdefghi");
}

TEST(PtyEventLoopRead, AFullBufferWaitsForTheTerminal) {
  Harness h;
  h.start();
  {
    auto held = h.terminal->lock();
    h.console->write_output(std::string(kReadBufferSize - 2, 'x') + "\r\n");
    ASSERT_TRUE(eventually([&] { return h.console->unread_output() == 0; }));
    h.console->write_output("tail");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(h.console->unread_output(), 4u);  // the pass waits for the terminal, it reads no more
  }
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal).ends_with("x\ntail"); }));
  h.stop();
}

// A clock that moves on by one millisecond each time it is read, so that a pass's hold is counted in
// clock reads, whatever the machine's speed.
struct TickingClock {
  std::shared_ptr<std::atomic<std::int64_t>> reads = std::make_shared<std::atomic<std::int64_t>>(0);

  terminal::escape::SyncUpdate::Now now() const {
    return [reads = reads] { return terminal::escape::SyncUpdate::TimePoint{} + std::chrono::milliseconds(++*reads); };
  }
};

// A few control sequences can keep the terminal busy for seconds; a pass must let go of it once its
// hold time is up, leave the rest for the next pass, and lose nothing.
TEST(PtyEventLoopRead, APassLetsGoOfTheTerminalOnceItsHoldTimeIsUp) {
  // A folder of this run's own: copies of the suite may run at the same time.
  const TempFolder folder;
  const std::filesystem::path recording = folder.path() / "vozizu-hold-test.recording";
  TickingClock clock;
  PtyLoopOptions options;
  options.now = clock.now();
  options.max_hold = 4ms;
  options.ref_test = true;
  options.recording_path = recording;
  Harness h(options);
  // Each unit repeats a character (a costly sequence) and asks for a status report, which shows
  // where the unit was parsed: every report comes before the Wakeup of its pass.
  constexpr int kUnits = 300;
  std::string output;
  for (int i = 0; i < kUnits; ++i) {
    output += "a\x1b[500b\x1b[5n";
  }
  h.console->write_output(output);
  h.start();
  const auto is_report = [](const std::string& text) { return text.starts_with("PtyWrite"); };
  ASSERT_TRUE(eventually([&] {
    const std::vector<std::string> texts = h.listener->texts();
    return std::count_if(texts.begin(), texts.end(), is_report) == kUnits && texts.back() == "Wakeup";
  }));
  h.stop();

  std::size_t reports_in_pass = 0;
  std::size_t most_in_a_pass = 0;
  std::size_t passes = 0;
  for (const std::string& text : h.listener->texts()) {
    if (is_report(text)) {
      most_in_a_pass = std::max(most_in_a_pass, ++reports_in_pass);
    } else if (text == "Wakeup") {
      ++passes;
      reports_in_pass = 0;
    }
  }
  // Two clock reads per unit, four milliseconds per pass: two units, and one more at most.
  EXPECT_LE(most_in_a_pass, 3u);
  EXPECT_GE(passes, static_cast<std::size_t>(kUnits) / 3);
  std::ifstream file(recording, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), output);
  EXPECT_EQ(h.state->unparsed, 0u);
}

// A UI thread that waits for the terminal (a key to handle, a frame to draw) gets it after the
// pass's current read, not after the whole pass.
TEST(PtyEventLoopRead, APassEndsAtItsNextReadOnceTheUiThreadWaitsForTheTerminal) {
  // The first bell is parsed inside a pass; its hook starts a UI thread, waits until that thread
  // waits for the terminal, and adds a second bell to the output. The UI thread must get the
  // terminal before the second bell is parsed.
  Harness h;
  std::atomic<int> bells = 0;
  std::atomic<int> bells_seen_by_ui = -1;
  std::thread ui;
  h.listener->on_event = [&](const terminal::TermEvent& event) {
    if (!std::holds_alternative<terminal::events::Bell>(event) || ++bells != 1) {
      return;
    }
    ui = std::thread([&] {
      auto term = h.terminal->lock();
      bells_seen_by_ui = bells.load();
    });
    ASSERT_TRUE(eventually([&] { return h.terminal->locker_waiting(); }));
    h.console->write_output("\a");
  };
  h.console->write_output("\a");
  h.start();
  ASSERT_TRUE(eventually([&] { return bells == 2; }));
  h.stop();
  if (ui.joinable()) {
    ui.join();
  }
  EXPECT_EQ(bells_seen_by_ui, 1);
}

// ---- synchronized updates ----------------------------------------------------------------------

TEST(PtyEventLoopSync, HeldBackOutputPostsNothingAndAWakeupWithoutMessageEndsTheUpdate) {
  ShiftedClock clock;
  PtyLoopOptions options = untimed();
  options.now = clock.now();
  Harness h(options);
  std::atomic<bool> hooked = false;
  std::atomic<bool> second_written = false;
  h.listener->on_event = [&](const terminal::TermEvent&) {
    if (!hooked.exchange(true)) {
      clock.shift(-1h);  // the deadline is far away now: only a wake-up can end the update
      h.console->write_output("def");
      second_written = true;
    }
  };
  h.console->write_output(kSyncBegin + "abc");
  h.start();
  ASSERT_TRUE(eventually([&] { return second_written && h.console->unread_output() == 0; }));
  EXPECT_EQ(screen_string(*h.terminal), "");                // taking the terminal waits for the pass to end
  EXPECT_THAT(h.listener->texts(), ElementsAre("Wakeup"));  // from the pass with the begin only

  h.loop->poller()->wake();
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "abcdef"; }));
  ASSERT_TRUE(eventually([&] { return h.listener->count("Wakeup") == 2; }));
  h.stop();
  EXPECT_THAT(h.listener->texts(), ElementsAre("Wakeup", "Wakeup"));
}

TEST(PtyEventLoopSync, AnEndInALaterPassEndsTheUpdateAndThatPassPostsWakeup) {
  ShiftedClock clock;
  PtyLoopOptions options = untimed();
  options.now = clock.now();
  Harness h(options);
  std::atomic<bool> hooked = false;
  h.listener->on_event = [&](const terminal::TermEvent&) {
    if (!hooked.exchange(true)) {
      clock.shift(-1h);
      h.console->write_output("def" + kSyncEnd);
    }
  };
  h.console->write_output(kSyncBegin + "abc");
  h.start();
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "abcdef"; }));
  ASSERT_TRUE(eventually([&] { return h.listener->count("Wakeup") == 2; }));
  h.stop();
  EXPECT_THAT(h.listener->texts(), ElementsAre("Wakeup", "Wakeup"));
}

TEST(PtyEventLoopSync, TheDeadlineEndsAnUpdateThePeerNeverEnds) {
  Harness h;
  h.console->write_output(kSyncBegin + "abc");
  h.start();
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "abc"; }));
  ASSERT_TRUE(eventually([&] { return h.listener->count("Wakeup") == 2; }));
  h.stop();
  EXPECT_THAT(h.listener->texts(), ElementsAre("Wakeup", "Wakeup"));
  // The wait's timeout is the deadline, 150 ms after the begin, which came just before the first.
  EXPECT_GE(h.listener->time_of("Wakeup", 1) - h.listener->time_of("Wakeup", 0), 100ms);
}

// ---- typing under output -----------------------------------------------------------------------

// A key must never wait for output: neither for the UI thread to let go of the terminal while a pass
// buffers, nor for the rest of a pass.
TEST(PtyEventLoopTyping, InputGoesOutWhileAPassWaitsForTheTerminal) {
  Harness h;
  h.start();
  {
    auto held = h.terminal->lock();
    h.console->write_output("output");
    ASSERT_TRUE(eventually([&] { return h.console->unread_output() == 0; }));  // a pass buffers it
    h.notifier->notify("k");
    EXPECT_TRUE(eventually([&] { return h.console->read_input() == "k"; }));
    EXPECT_THAT(h.listener->texts(), IsEmpty());
  }
  // The output the pass had buffered is parsed once the terminal is free, and only once.
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "output"; }));
  h.console->write_output("!");
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "output!"; }));
  h.stop();
}

TEST(PtyEventLoopTyping, InputTypedDuringAPassIsWrittenBeforeTheNextRead) {
  // The first bell is parsed inside a pass; its hook types a key and adds a second bell to the
  // output. The pass must not read on: the key goes out first, so it is in the console's input by the
  // time the second bell is parsed.
  Harness h;
  std::atomic<int> bells = 0;
  std::atomic<std::size_t> input_at_second_bell = 0;
  h.listener->on_event = [&](const terminal::TermEvent& event) {
    if (!std::holds_alternative<terminal::events::Bell>(event)) {
      return;
    }
    if (++bells == 1) {
      h.notifier->notify("k");
      h.console->write_output("\a");
    } else {
      input_at_second_bell = h.console->unread_input();
    }
  };
  h.console->write_output("\a");
  h.start();
  ASSERT_TRUE(eventually([&] { return bells == 2; }));
  h.stop();
  EXPECT_EQ(input_at_second_bell, 1u);
  EXPECT_EQ(h.console->read_input(), "k");
}

// ---- writing and messages ----------------------------------------------------------------------

TEST(PtyEventLoopWrite, MessagesOfOneCycleKeepTheirOrder) {
  Harness h;
  h.notifier->notify("first ");
  h.notifier->resize({30, 100});
  h.notifier->notify_static("second");
  h.start();
  std::string input;
  ASSERT_TRUE(eventually([&] {
    input += h.console->read_input();
    return input.size() >= 12;
  }));
  EXPECT_EQ(input, "first second");
  EXPECT_THAT(h.console->resizes(), ElementsAre(PtyWindowSize{30, 100}));
  h.stop();
}

TEST(PtyEventLoopWrite, AWriteLargerThanThePipeResumesAtTheFirstUnwrittenByte) {
  Harness h(untimed(), 64);
  std::string payload;
  for (int i = 0; i < 10'000; ++i) {
    payload += static_cast<char>('!' + i % 90);
  }
  h.notifier->notify(payload);
  h.notifier->notify("END");
  h.start();
  std::string input;
  ASSERT_TRUE(eventually([&] {
    input += h.console->read_input();
    return input.size() >= payload.size() + 3;
  }));
  EXPECT_EQ(input, payload + "END");
  h.stop();
  EXPECT_FALSE(h.state->current_write.has_value());
  EXPECT_THAT(h.state->write_queue, IsEmpty());
}

TEST(PtyEventLoopWrite, ShutdownEndsTheLoopWithBytesStillQueued) {
  Harness h(untimed(), 8);
  h.notifier->notify("0123456789abcdef");
  h.notifier->notify("never");
  h.start();
  ASSERT_TRUE(eventually([&] { return h.console->unread_input() == 8; }));  // the pipe is full
  h.stop();
  EXPECT_EQ(h.console->read_input(), "01234567");
  ASSERT_TRUE(h.state->current_write.has_value());
  EXPECT_EQ(h.state->current_write->written, 8u);
  ASSERT_EQ(h.state->write_queue.size(), 1u);
  EXPECT_EQ(h.state->write_queue.front().bytes.view(), "never");
}

TEST(PtyEventLoopWrite, ShutdownIsHandledBeforeTheMessagesBehindItAndBeforeTheQueueIsWritten) {
  Harness h;
  h.notifier->notify("lost");
  h.notifier->shutdown();
  h.notifier->resize({5, 5});
  h.start();
  h.join();
  EXPECT_EQ(h.console->read_input(), "");
  EXPECT_THAT(h.console->resizes(), IsEmpty());
  EXPECT_EQ(h.state->write_queue.size(), 1u);
  EXPECT_THAT(h.listener->texts(), IsEmpty());

  h.loop.reset();
  EXPECT_TRUE(h.console->closed());
}

// Once the child has closed its input nothing will ever take what is written to it: it must not pile
// up in the loop.
TEST(PtyEventLoopWrite, InputAfterTheConsoleInputEndedIsDroppedWithOneRecord) {
  log::ScopedCapture capture(log::Level::Debug);
  Harness h(untimed(), 8);
  h.notifier->notify("0123456789");  // more than the pipe holds: the rest stays queued
  h.start();
  ASSERT_TRUE(eventually([&] { return h.console->unread_input() == 8; }));
  const log::CapturedRecord dropped{log::Level::Debug, std::string(kEventLoopLogTarget),
                                    "The console input has ended; further input is dropped"};
  const auto dropped_records = [&] {
    const std::vector<log::CapturedRecord> records = capture.records();
    return std::count(records.begin(), records.end(), dropped);
  };
  h.console->end_input();
  // The end wakes the loop for the write still under way, which it drops with the record. Waiting for
  // it here, and not for the resize below, is what shows the drop: a shutdown sent right after the
  // resize may end the loop before its next write pass.
  ASSERT_TRUE(eventually([&] { return dropped_records() == 1; }));
  for (int i = 0; i < 100; ++i) {
    h.notifier->notify(std::string(1000, 'x'));
  }
  h.notifier->notify("last");
  // The loop has handled every message once the resize behind them arrived.
  h.notifier->resize({5, 5});
  ASSERT_TRUE(eventually([&] { return !h.console->resizes().empty(); }));
  h.stop();
  EXPECT_FALSE(h.state->current_write.has_value());
  EXPECT_THAT(h.state->write_queue, IsEmpty());
  EXPECT_EQ(dropped_records(), 1);
}

// Only replies weigh against a reply, and only past what a batch of clipboard answers may hold: a reply
// behind a paste, behind the largest batch of answers, or behind one answer of any size reaches the
// child even before it has read anything. A child that asks and does not read loses the replies that
// would take the waiting ones past the bound (one record per flood), the user's input still goes to it,
// and once it has read what waited nothing weighs any more: the next reply is taken, and a later flood
// is recorded again.
TEST(PtyEventLoopWrite, RepliesAreDroppedOnlyWhenTheRepliesWaitingWouldPassTheBound) {
  struct Write {
    bool reply;
    std::string bytes;
    bool taken;
  };
  struct Case {
    const char* name;
    // The child reads what one round brought before the next round is sent. The first is sent before the
    // loop runs, so all of it is handled in one go before anything is written; a later one that drops
    // replies starts with a paste larger than the pipe, so that nothing behind it is written meanwhile.
    std::vector<std::vector<Write>> rounds;
    std::vector<std::string> records;
  };
  constexpr std::size_t kPlace = sizeof(PtyLoopState::QueuedWrite);
  const std::string report = "\x1b[?6c";
  const std::string answer(std::size_t{4} << 20, 'a');  // a clipboard answer as large as a batch's budget
  // The answer for a system clipboard of 9 MiB: it weighs kMaxReplyWeight and its place.
  const std::string huge(kMaxWaitingReplyBytes + 1, 'h');
  // Behind `huge`, and with a one-byte reply behind it, the replies weigh exactly the bound.
  const std::string rest(kMaxWaitingReplyBytes - kMaxReplyWeight - 3 * kPlace - 1, 'r');
  const auto drop_record = [](std::string_view waiting, std::size_t weight, std::size_t dropped) {
    return fmt::format(
        "{} {} of the {} bytes that waiting replies may weigh; a reply of {} bytes and further replies that do "
        "not fit are dropped",
        waiting, weight, kMaxWaitingReplyBytes, dropped);
  };
  const std::vector<Write> flood = {{true, huge, true},       {true, rest, true},     {true, "1", true},
                                    {true, "dropped", false}, {false, "typed", true}, {true, "dropped", false}};
  std::vector<Write> second_flood = {{false, std::string(kPipeCapacity + 1, 'p'), true}};
  second_flood.insert(second_flood.end(), flood.begin(), flood.end());
  const Case cases[] = {
      {"a paste ahead of a reply", {{{false, std::string(std::size_t{3} << 20, 'p'), true}, {true, report, true}}}, {}},
      {"the most one batch of clipboard answers holds ahead of a reply",
       {{{true, answer, true}, {true, answer + "tail", true}, {true, report, true}}},
       {}},
      {"an answer larger than the bound, a second one, and a report behind them",
       {{{true, huge, true}, {true, huge, false}, {true, report, true}}},
       {drop_record("1 reply waiting for the child weighs", kMaxReplyWeight + kPlace, huge.size())}},
      {"replies up to the bound, the user's input beyond it, and again once the child has read them",
       {flood, second_flood},
       {drop_record("3 replies waiting for the child weigh", kMaxWaitingReplyBytes, 7),
        drop_record("3 replies waiting for the child weigh", kMaxWaitingReplyBytes, 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::ScopedCapture capture(log::Level::Debug);
    Harness h;
    std::string input;
    const auto read_until = [&](std::size_t size) {
      return eventually([&] {
        input += h.console->read_input();
        return input.size() >= size;
      });
    };
    std::string expected;
    for (std::size_t round = 0; round < c.rounds.size(); ++round) {
      for (const Write& write : c.rounds[round]) {
        write.reply ? h.notifier->reply(write.bytes) : h.notifier->notify(write.bytes);
        if (write.taken) {
          expected += write.bytes;
        }
      }
      if (round == 0) {
        h.start();
      }
      ASSERT_TRUE(read_until(expected.size()));
      ASSERT_TRUE(input == expected) << "round " << round << ": the child got " << input.size() << " bytes, not "
                                     << expected.size();
    }

    // Everything has been read: the next reply is taken.
    h.notifier->reply("again");
    ASSERT_TRUE(read_until(expected.size() + 5));
    EXPECT_EQ(input.substr(expected.size()), "again");
    h.stop();
    // Nothing waits: what was written no longer weighs.
    EXPECT_EQ(h.state->waiting_replies, 0u);
    EXPECT_EQ(h.state->waiting_reply_bytes, 0u);
    EXPECT_FALSE(h.state->dropping_replies);

    std::vector<std::string> records;
    for (const log::CapturedRecord& record : capture.records()) {
      if (record.target == kEventLoopLogTarget) {
        EXPECT_EQ(record.level, log::Level::Debug);
        records.push_back(record.text);
      }
    }
    EXPECT_EQ(records, c.records);
  }
}

// ---- the child's exit --------------------------------------------------------------------------

TEST(PtyEventLoopExit, ExitIsReportedAroundTheDrainPass) {
  struct Case {
    bool drain_on_exit;
    std::optional<std::uint32_t> exit_code;
    std::vector<std::string> events;
    std::string screen;
  };
  const Case cases[] = {
      // ChildExit comes before the last pass (its hook writes "tail"), Exit and Wakeup after it.
      {true, 3'000'000'000u, {"ChildExit(3000000000)", "Wakeup", "Exit", "Wakeup"}, "tail"},
      {false, 7u, {"ChildExit(7)", "Exit", "Wakeup"}, ""},
      // An exit code that could not be read: no ChildExit, but the rest.
      {true, std::nullopt, {"Exit", "Wakeup"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drain_on_exit);
    PtyLoopOptions options = untimed();
    options.drain_on_exit = c.drain_on_exit;
    Harness h(options);
    h.console->end_output_on_finish();
    h.listener->on_event = [&](const terminal::TermEvent& event) {
      if (std::holds_alternative<terminal::events::ChildExit>(event)) {
        h.console->write_output("tail");
      }
    };
    h.console->exit(c.exit_code);  // before the loop registers the monitor: it must still be noticed
    h.start();
    h.join();
    EXPECT_EQ(h.listener->texts(), c.events);
    EXPECT_EQ(screen_string(*h.terminal), c.screen);
    EXPECT_EQ(h.console->finish_requested(), c.drain_on_exit);
  }
}

// The exit watch can report the exit before the reader thread has moved the child's last output into
// the pipe. The drain asks the console to finish its output and must wait for those bytes: until the
// output ends, or, when the console keeps its output open, until nothing has come for the stall
// limit. The stall limit runs on the test's clock, so only the test decides when it is reached.
TEST(PtyEventLoopExit, TheDrainWaitsForOutputStillOnItsWay) {
  struct Case {
    const char* name;
    bool output_ends;
  };
  const Case cases[] = {
      // Only the end of the output can end this drain: the stall limit is never reached.
      {"the output ends", true},
      {"the console keeps its output open", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShiftedClock clock;
    PtyLoopOptions options = untimed();
    options.now = clock.now();
    options.drain_on_exit = true;
    options.drain_stall_limit = std::chrono::hours(1);
    Harness h(options);
    h.start();
    h.console->exit(0);
    ASSERT_TRUE(eventually([&] { return h.console->finish_requested(); }));  // the drain has begun
    h.console->write_output("last words");
    if (c.output_ends) {
      h.console->end_output();
    } else {
      ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "last words"; }));
      EXPECT_EQ(h.listener->count("Exit"), 0u);
      // Each round moves the clock past the stall limit and wakes the drain with a message it drops;
      // the drain may restart its limit once more after the text was seen, then gives up.
      ASSERT_TRUE(eventually([&] {
        clock.shift(std::chrono::hours(2));
        h.notifier->resize({5, 5});
        return h.listener->count("Exit") == 1;
      }));
    }
    h.join();
    EXPECT_EQ(screen_string(*h.terminal), "last words");
    EXPECT_THAT(h.listener->texts(), ElementsAre("ChildExit(0)", "Wakeup", "Exit", "Wakeup"));
    EXPECT_THAT(h.console->resizes(), IsEmpty());
  }
}

// Output that takes far longer to parse than the stall limit (each repeat writes 65,535 cells; the
// passes stop at their hold time) is parsed to its last byte: time spent parsing is not a stall.
TEST(PtyEventLoopExit, OutputThatTakesLongToParseIsDrainedWhole) {
  PtyLoopOptions options;
  options.drain_on_exit = true;
  options.drain_stall_limit = 50ms;
  options.max_hold = 1ms;
  Harness h(options);
  h.console->end_output_on_finish();
  std::string output;
  for (int i = 0; i < 100; ++i) {
    output += "A\x1b[65535b";
  }
  output += "\r\nthe end";
  h.console->write_output(output);
  h.console->exit(0);
  h.start();
  h.join();
  EXPECT_THAT(screen_string(*h.terminal), ::testing::EndsWith("AAAA\nthe end"));
  EXPECT_EQ(h.console->unread_output(), 0u);
}

// A console whose output neither ends nor stalls keeps the drain reading; closing the window (a
// shutdown) ends it, and input sent meanwhile is dropped: the child has gone.
TEST(PtyEventLoopExit, AShutdownEndsADrainWhoseOutputNeverEnds) {
  PtyLoopOptions options = untimed();
  options.drain_on_exit = true;
  options.drain_stall_limit = std::chrono::hours(1);
  Harness h(options);
  h.start();
  h.console->exit(0);
  ASSERT_TRUE(eventually([&] { return h.console->finish_requested(); }));  // the drain has begun
  h.console->write_output("still writing");
  ASSERT_TRUE(eventually([&] { return screen_string(*h.terminal) == "still writing"; }));
  h.notifier->notify("typed");
  h.notifier->shutdown();
  h.join();
  EXPECT_THAT(h.listener->texts(), ElementsAre("ChildExit(0)", "Wakeup", "Exit", "Wakeup"));
  EXPECT_EQ(h.console->read_input(), "");
}

TEST(PtyEventLoopExit, AnExitWhileTheLoopWaitsEndsItAndTheThreadReleasesEverything) {
  auto fake = testing::make_fake_pty();
  auto console = fake.console;
  auto listener = std::make_shared<LoopListener>();
  auto terminal = std::make_shared<terminal::FairLock<terminal::Term>>(terminal::TermSize{80, 24},
                                                                       terminal::TermOptions{}, listener);
  auto loop = std::make_unique<PtyEventLoop>(terminal, listener, std::move(fake.pty), PtyLoopOptions{});
  PtyNotifier notifier = loop->notifier();
  std::weak_ptr<iopoll::Poller> poller = loop->poller();
  PtyEventLoop::spawn(std::move(loop));

  console->write_output("output");
  ASSERT_TRUE(eventually([&] { return listener->count("Wakeup") == 1; }));
  console->exit(0);
  ASSERT_TRUE(eventually([&] { return console->closed(); }));
  EXPECT_THAT(listener->texts(), ElementsAre("Wakeup", "ChildExit(0)", "Exit", "Wakeup"));

  // The ended loop's channel drops what is sent now, without a fault.
  notifier.notify("late");
  notifier.resize({10, 10});
  EXPECT_EQ(console->read_input(), "");
  EXPECT_THAT(console->resizes(), IsEmpty());
  // The console is closed first; the thread lets go of the terminal right after.
  EXPECT_TRUE(eventually([&] { return terminal.use_count() == 1; }));
  EXPECT_FALSE(poller.expired());  // still shared with the notifier
}

}  // namespace
}  // namespace vozizu::tty
