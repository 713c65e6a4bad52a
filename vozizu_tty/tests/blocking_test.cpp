#include "vozizu/tty/blocking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "vozizu/base/log_capture.h"

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;
using iopoll::Event;
using iopoll::PollMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr Event kReadable{2, {true, false}};
constexpr Event kWritable{2, {false, true}};
constexpr Event kBoth{2, {true, true}};

// What a fake console stream does next; shared with the test, which scripts it from its thread.
struct Script {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> chunks;  // for a source: bytes to hand out
  std::string taken;               // for a sink: bytes written
  std::size_t sink_limit = SIZE_MAX;
  bool blocked = false;  // a sink that takes nothing until unblocked
  bool ended = false;
  std::string failure;
  int reads_after_end = 0;
  bool source_released = false;  // the reader thread has closed its pipe end and let the source go

  void push(std::string bytes) {
    std::lock_guard lock(mutex);
    chunks.push_back(std::move(bytes));
    changed.notify_all();
  }
  void end() {
    std::lock_guard lock(mutex);
    ended = true;
    changed.notify_all();
  }
  void fail(std::string text) {
    std::lock_guard lock(mutex);
    failure = std::move(text);
    changed.notify_all();
  }
  void unblock() {
    std::lock_guard lock(mutex);
    blocked = false;
    changed.notify_all();
  }
  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, done);
  }
};

class FakeSource final : public iopoll::BlockingSource {
 public:
  explicit FakeSource(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  ~FakeSource() override {
    std::lock_guard lock(script_->mutex);
    script_->source_released = true;
    script_->changed.notify_all();
  }
  iopoll::IoResult read(std::span<std::byte> out) override {
    std::unique_lock lock(script_->mutex);
    script_->changed.wait(lock,
                          [&] { return !script_->chunks.empty() || script_->ended || !script_->failure.empty(); });
    if (!script_->failure.empty()) {
      return iopoll::IoResult::failed(script_->failure);
    }
    if (script_->chunks.empty()) {
      ++script_->reads_after_end;
      script_->changed.notify_all();
      return iopoll::IoResult::end();
    }
    std::string& chunk = script_->chunks.front();
    const std::size_t n = std::min(chunk.size(), out.size());
    std::memcpy(out.data(), chunk.data(), n);
    chunk.erase(0, n);
    if (chunk.empty()) {
      script_->chunks.pop_front();
    }
    script_->changed.notify_all();
    return iopoll::IoResult::moved(n);
  }

 private:
  std::shared_ptr<Script> script_;
};

class FakeSink final : public iopoll::BlockingSink {
 public:
  explicit FakeSink(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  iopoll::IoResult write(std::span<const std::byte> in) override {
    std::unique_lock lock(script_->mutex);
    script_->changed.wait(lock, [&] { return !script_->blocked || script_->ended || !script_->failure.empty(); });
    if (!script_->failure.empty()) {
      return iopoll::IoResult::failed(script_->failure);
    }
    if (script_->ended) {
      return iopoll::IoResult::end();
    }
    const std::size_t n = std::min(in.size(), script_->sink_limit);
    script_->taken.append(reinterpret_cast<const char*>(in.data()), n);
    script_->changed.notify_all();
    return iopoll::IoResult::moved(n);
  }

 private:
  std::shared_ptr<Script> script_;
};

std::string read_string(PipedReader& reader, std::size_t max = 4096) {
  std::string out(max, '\0');
  out.resize(reader.read(std::as_writable_bytes(std::span(out.data(), out.size()))));
  return out;
}

std::size_t write_string(PipedWriter& writer, std::string_view text) {
  return writer.write(std::as_bytes(std::span(text.data(), text.size())));
}

std::vector<Event> wait_events(iopoll::Poller& poller, std::chrono::milliseconds timeout = 5s) {
  std::vector<Event> events;
  poller.wait(events, timeout);
  return events;
}

// Reads everything that arrives until `expected` bytes are there, waiting on the poller in between.
std::string read_through_poller(PipedReader& reader, iopoll::Poller& poller, std::size_t expected) {
  std::string all;
  while (all.size() < expected) {
    if (wait_events(poller).empty()) {
      break;  // timed out
    }
    for (std::string got = read_string(reader); !got.empty(); got = read_string(reader)) {
      all += got;
    }
  }
  return all;
}

// Waits (with a generous limit) until a pipe thread has done what `done` looks for.
bool eventually(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

// Waits until the reader thread has put bytes into the pipe: a registration with readable interest is
// told at once while the pipe holds bytes. Leaves that registration in place with its event taken.
bool wait_for_bytes(PipedReader& reader, const std::shared_ptr<iopoll::Poller>& poller) {
  return eventually([&] {
    reader.register_with(poller, kReadable, PollMode::Level);
    return !wait_events(*poller, 0ms).empty();
  });
}

TEST(PipedReader, FirstRegistrationPostsEvenWhenEmptyLaterOnesOnlyForWaitingBytes) {
  auto script = std::make_shared<Script>();
  auto poller = std::make_shared<iopoll::Poller>();
  PipedReader reader = spawn_console_reader(std::make_unique<FakeSource>(script), 64);

  reader.register_with(poller, kReadable, PollMode::Level);
  EXPECT_THAT(wait_events(*poller, 0ms), ElementsAre(kReadable));
  reader.register_with(poller, kReadable, PollMode::Level);
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());

  script->push("abc");
  ASSERT_TRUE(wait_for_bytes(reader, poller));
  reader.register_with(poller, kWritable, PollMode::Level);  // bytes waiting, but no readable interest
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());
  reader.register_with(poller, kReadable, PollMode::Level);
  EXPECT_THAT(wait_events(*poller, 0ms), ElementsAre(kReadable));
  EXPECT_EQ(read_string(reader), "abc");
  script->end();
}

TEST(PipedReader, BytesWakeTheRegistrationAndTheRestIsReadAfterTheOutputEnds) {
  auto script = std::make_shared<Script>();
  auto poller = std::make_shared<iopoll::Poller>();
  PipedReader reader = spawn_console_reader(std::make_unique<FakeSource>(script), 1 << 20);
  reader.register_with(poller, kReadable, PollMode::Level);
  wait_events(*poller, 0ms);
  EXPECT_EQ(read_string(reader), "");  // leaves the waker with the pipe

  script->push("hello ");
  script->push("world");
  EXPECT_EQ(read_through_poller(reader, *poller, 11), "hello world");
  EXPECT_FALSE(reader.at_end());

  script->push("tail");
  script->end();
  ASSERT_THAT(wait_events(*poller), ElementsAre(kReadable));
  EXPECT_EQ(read_string(reader), "tail");
  EXPECT_TRUE(eventually([&] { return reader.at_end(); }));  // once the reader thread has closed its end
  EXPECT_EQ(read_string(reader), "");
}

TEST(PipedReader, LevelRegistrationIsToldAgainWhileBytesRemainOneshotIsNot) {
  struct Case {
    PollMode mode;
    bool told_again;
  };
  for (const Case& c : {Case{PollMode::Level, true}, Case{PollMode::Oneshot, false}, Case{PollMode::Edge, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto script = std::make_shared<Script>();
    auto poller = std::make_shared<iopoll::Poller>();
    PipedReader reader = spawn_console_reader(std::make_unique<FakeSource>(script), 64);
    reader.register_with(poller, kReadable, c.mode);
    wait_events(*poller, 0ms);
    script->push("0123456789");
    script->end();
    // The thread has put every byte into the pipe and closed its end (whose wake is taken here).
    ASSERT_TRUE(script->wait_until([&] { return script->source_released; }));
    wait_events(*poller, 0ms);

    EXPECT_EQ(read_string(reader, 4), "0123");  // a reader that stops early
    EXPECT_EQ(!wait_events(*poller, 0ms).empty(), c.told_again);
    EXPECT_EQ(read_string(reader), "456789");
    EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());  // nothing left: nothing to tell
  }
}

TEST(PipedReader, AReaderThatStopsAfterEmptyingThePipeIsToldOfTheNextBytes) {
  // The event loop stops reading once a pass has parsed enough, possibly right after a read that
  // emptied the pipe: bytes that arrive afterwards must still be reported.
  auto [pipe_reader, pipe_writer] = iopoll::make_byte_pipe(64);
  auto poller = std::make_shared<iopoll::Poller>();
  PipedReader reader(std::move(pipe_reader));
  reader.register_with(poller, kReadable, PollMode::Level);
  wait_events(*poller, 0ms);  // the first registration's event

  const std::string first = "abc";
  pipe_writer.try_write(std::as_bytes(std::span(first.data(), first.size())), {});
  wait_events(*poller, 0ms);
  EXPECT_EQ(read_string(reader), "abc");  // empties the pipe; the reader reads no further
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());

  const std::string second = "def";
  pipe_writer.try_write(std::as_bytes(std::span(second.data(), second.size())), {});
  EXPECT_THAT(wait_events(*poller, 0ms), ElementsAre(kReadable));
  EXPECT_EQ(read_string(reader), "def");
}

TEST(PipedReader, SourceFailureIsLoggedAndEndsTheData) {
  log::ScopedCapture capture(log::Level::Error);
  auto script = std::make_shared<Script>();
  auto poller = std::make_shared<iopoll::Poller>();
  PipedReader reader = spawn_console_reader(std::make_unique<FakeSource>(script), 64);
  reader.register_with(poller, kReadable, PollMode::Level);
  wait_events(*poller, 0ms);
  read_string(reader);
  script->fail("Access is denied. (os error 5)");
  ASSERT_THAT(wait_events(*poller), ElementsAre(kReadable));
  EXPECT_TRUE(eventually([&] { return reader.at_end(); }));  // once the reader thread has closed its end
  EXPECT_EQ(read_string(reader), "");
  EXPECT_THAT(capture.records(),
              ElementsAre(log::CapturedRecord{log::Level::Error, std::string(kBlockingLogTarget),
                                              "error writing to pipe: Access is denied. (os error 5)"}));
}

TEST(PipedReader, ClosedWhileThePipeIsFullTheThreadDrainsTheConsoleToItsEnd) {
  auto script = std::make_shared<Script>();
  PipedReader reader = spawn_console_reader(std::make_unique<FakeSource>(script), 16);
  script->push(std::string(16, 'x'));  // fills the pipe: the thread now sleeps
  script->push(std::string(1000, 'y'));
  ASSERT_TRUE(script->wait_until([&] { return script->chunks.size() == 1; }));
  reader.close();
  // Nobody reads any more, yet the console's output is still consumed until it ends.
  ASSERT_TRUE(script->wait_until([&] { return script->chunks.empty(); }));
  script->end();
  EXPECT_TRUE(script->wait_until([&] { return script->reads_after_end > 0; }));
}

TEST(PipedWriter, BytesReachTheConsoleInOrderAndAFullPipeWakesWhenThereIsRoom) {
  auto script = std::make_shared<Script>();
  script->blocked = true;  // the console takes nothing for now
  auto poller = std::make_shared<iopoll::Poller>();
  PipedWriter writer = spawn_console_writer(std::make_unique<FakeSink>(script), 8);

  writer.register_with(poller, kReadable, PollMode::Level);
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());  // no writable interest
  writer.register_with(poller, kBoth, PollMode::Level);
  EXPECT_THAT(wait_events(*poller, 0ms), ElementsAre(kBoth));  // room now

  const std::string text = "0123456789abcdefghij";
  std::size_t written = write_string(writer, text);
  EXPECT_GE(written, 8u);  // the thread may already have taken the first bytes out
  EXPECT_LT(written, text.size());
  while (written < text.size()) {
    const std::size_t n = write_string(writer, std::string_view(text).substr(written));
    if (n == 0) {
      script->unblock();
      ASSERT_THAT(wait_events(*poller), ElementsAre(kBoth));  // room again
    }
    written += n;
  }
  ASSERT_TRUE(script->wait_until([&] { return script->taken.size() == text.size(); }));
  EXPECT_EQ(script->taken, text);
}

TEST(PipedWriter, ConsoleInputEndOrFailureMakesWritesTakeNothing) {
  struct Case {
    const char* failure;
    std::vector<log::CapturedRecord> logged;
  };
  const Case cases[] = {
      {"", {}},
      {"The pipe is being closed. (os error 232)",
       {{log::Level::Error, std::string(kBlockingLogTarget),
         "error writing to pipe: The pipe is being closed. (os error 232)"}}},
  };
  for (const Case& c : cases) {
    log::ScopedCapture capture(log::Level::Error);
    auto script = std::make_shared<Script>();
    PipedWriter writer = spawn_console_writer(std::make_unique<FakeSink>(script), 64);
    if (*c.failure != '\0') {
      script->fail(c.failure);
    } else {
      script->end();
    }
    write_string(writer, "x");  // makes the thread call the console
    ASSERT_TRUE(eventually([&] { return writer.input_ended(); }));
    EXPECT_EQ(write_string(writer, "more"), 0u);
    EXPECT_EQ(capture.records(), c.logged);
  }
}

// The loop asks for room only after a write found the pipe full. If the console input ends in between,
// the pipe's call comes while the registration does not ask for room yet: registering for room must
// then say at once that a write would not wait, or the write still under way is never dropped.
TEST(PipedWriter, ARegistrationForRoomIsToldOfAnInputThatEndedBeforeIt) {
  auto script = std::make_shared<Script>();
  script->blocked = true;
  auto poller = std::make_shared<iopoll::Poller>();
  PipedWriter writer = spawn_console_writer(std::make_unique<FakeSink>(script), 8);
  writer.register_with(poller, kReadable, PollMode::Level);

  ASSERT_EQ(write_string(writer, "0123456789"), 8u);  // the console holds on to what it was given
  ASSERT_EQ(write_string(writer, "89"), 0u);          // full: the waker is left with the pipe
  script->end();
  ASSERT_TRUE(eventually([&] { return writer.input_ended(); }));
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());  // the registration did not ask for room

  writer.register_with(poller, kBoth, PollMode::Level);
  EXPECT_THAT(wait_events(*poller, 0ms), ElementsAre(kBoth));
  EXPECT_EQ(write_string(writer, "more"), 0u);
}

TEST(WakeRegistration, WakesPostOnlyWithARegistrationAndTheMatchingInterest) {
  auto poller = std::make_shared<iopoll::Poller>();
  auto reading = std::make_shared<WakeRegistration>(PipeEnd::Reading);
  reading->wake();  // nothing registered
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());

  reading->replace({poller, kWritable, PollMode::Level}, [] { return false; });
  reading->waker()();
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());  // a reading end with only writable interest

  reading->replace({poller, kReadable, PollMode::Oneshot}, [] { return false; });
  reading->waker()();
  reading->waker()();
  EXPECT_THAT(wait_events(*poller, 0ms), ElementsAre(kReadable));  // oneshot: dropped after one

  auto writing = std::make_shared<WakeRegistration>(PipeEnd::Writing);
  writing->replace({poller, kBoth, PollMode::Level}, [] { return false; });
  writing->wake();
  EXPECT_THAT(wait_events(*poller, 0ms), ElementsAre(kBoth));  // both flags, as registered
  writing->clear();
  writing->wake();
  EXPECT_THAT(wait_events(*poller, 0ms), IsEmpty());
}

}  // namespace
}  // namespace vozizu::tty
