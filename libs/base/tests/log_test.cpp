/*
 * Tests for the logging front end. Records pass a level check and the sink's target filter before
 * their arguments are formatted. ScopedCapture installs a capturing sink and level and puts the
 * previous ones back when it ends. The sink and maximum level are shared global state, so a test
 * that sets them itself also resets them before it returns. CountingArg's formatter counts each
 * formatting, which lets a test tell a skipped record from a formatted one.
 */
#include "vozizu/base/log.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "vozizu/base/log_capture.h"

namespace vozizu::log {
namespace {

using ::testing::ElementsAre;

// Formats its argument only when asked, counting how often that happens.
struct CountingArg {
  // Points at the caller's counter, which the formatter increments, so the counter must outlive
  // the write call.
  int* formatted;
};

}  // namespace
}  // namespace vozizu::log

template <>
struct fmt::formatter<vozizu::log::CountingArg> : fmt::formatter<std::string_view> {
  // Each formatting adds one to the counter and prints the fixed text "counted".
  auto format(const vozizu::log::CountingArg& arg, fmt::format_context& ctx) const {
    ++*arg.formatted;
    return fmt::formatter<std::string_view>::format("counted", ctx);
  }
};

namespace vozizu::log {
namespace {

TEST(Log, CapturesLevelTargetAndTextInOrder) {
  ScopedCapture capture(Level::Trace);
  error("vozizu::config", "Config error: {}: {}", "size", "invalid value");
  warn("vozizu_config_derive", "Unused config key: {}", "foo");
  trace("vozizu_terminal::term", "Setting active charset {}", "G1");

  EXPECT_THAT(capture.records(),
              ElementsAre(CapturedRecord{Level::Error, "vozizu::config", "Config error: size: invalid value"},
                          CapturedRecord{Level::Warn, "vozizu_config_derive", "Unused config key: foo"},
                          CapturedRecord{Level::Trace, "vozizu_terminal::term", "Setting active charset G1"}));
}

TEST(Log, RecordsAboveTheMaximumLevelAreNeitherFormattedNorWritten) {
  struct Case {
    Level max;
    Level record;
    bool written;
  };
  // A record is written only when its level is no more verbose than the maximum: Debug under Info
  // is dropped, Debug under Debug is kept, and Off drops even Error.
  const Case cases[] = {
      {Level::Off, Level::Error, false},   {Level::Error, Level::Error, true}, {Level::Error, Level::Warn, false},
      {Level::Warn, Level::Warn, true},    {Level::Info, Level::Debug, false}, {Level::Debug, Level::Debug, true},
      {Level::Debug, Level::Trace, false}, {Level::Trace, Level::Trace, true},
  };
  for (const Case& c : cases) {
    ScopedCapture capture(c.max);
    int formatted = 0;
    // A dropped record must leave formatted at 0, proving its argument was never formatted.
    write(c.record, "t", "{}", CountingArg{&formatted});
    EXPECT_EQ(capture.records().size(), c.written ? 1u : 0u) << level_name(c.max) << " " << level_name(c.record);
    EXPECT_EQ(formatted, c.written ? 1 : 0);
  }
}

TEST(Log, SinkFilterSeesTheTargetBeforeFormatting) {
  struct OnlyTerminal final : Sink {
    std::vector<std::string> texts;
    // Only targets starting with "vozizu_terminal" pass, so "other" is refused before its argument
    // is formatted.
    bool accepts(Level, std::string_view target) const override { return target.starts_with("vozizu_terminal"); }
    void write(const Record& record) override { texts.emplace_back(record.text); }
  };
  OnlyTerminal sink;
  Sink* previous = log::sink();
  const Level previous_level = max_level();
  set_sink(&sink);
  set_max_level(Level::Trace);
  int formatted = 0;
  info("other", "{}", CountingArg{&formatted});
  info("vozizu_terminal::term", "kept");
  // Restored before `sink` goes out of scope, so the global sink never points at a destroyed
  // object.
  set_sink(previous);
  set_max_level(previous_level);

  EXPECT_EQ(formatted, 0);
  EXPECT_THAT(sink.texts, ElementsAre("kept"));
}

TEST(Log, ScopedCaptureRestoresThePreviousSinkAndLevel) {
  CaptureSink outer;
  set_sink(&outer);
  set_max_level(Level::Warn);
  {
    ScopedCapture inner(Level::Trace);
    debug("t", "inner");
    EXPECT_EQ(inner.records().size(), 1u);
  }
  EXPECT_EQ(sink(), &outer);
  EXPECT_EQ(max_level(), Level::Warn);
  warn("t", "outer");
  EXPECT_EQ(outer.records().size(), 1u);
  // Clears the global sink before `outer` is destroyed at the end of the test.
  set_sink(nullptr);
  set_max_level(Level::Off);
}

TEST(Log, ConcurrentWritersLoseNoRecord) {
  ScopedCapture capture(Level::Info);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) info("t", "{} {}", t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  // 4 threads times 500 records each gives 2000 records.
  EXPECT_EQ(capture.records().size(), static_cast<size_t>(kThreads * kPerThread));
}

}  // namespace
}  // namespace vozizu::log
