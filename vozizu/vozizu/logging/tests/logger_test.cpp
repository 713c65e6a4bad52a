// The logger: which records pass, and what reaches the log file, the message bar and standard output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vozizu/base/temp_folder.h"
#include "vozizu/logging/logger.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::logging {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Stands in for the application's poster. The lock lets posts from several logging threads be
// recorded and read back without a data race.
class RecordingPoster final : public MessagePoster {
 public:
  void post(Message message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
  }
  std::vector<Message> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
};

std::string file_text(const std::filesystem::path& path) {
  // Binary mode keeps line feeds byte for byte. A file that does not exist yields an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LoggerTest : public ::testing::Test {
 protected:
  // The maximum level is global to the facade, so the value read when the fixture was built is
  // restored here and no test leaks its level into another.
  ~LoggerTest() override { log::set_max_level(previous_level_); }

  // A logger writing into the test's folder, with the clock at `now_` and the given extra targets.
  std::unique_ptr<AppLogger> make_logger(std::optional<std::string> extra_targets = std::nullopt) {
    LoggerSetup setup;
    setup.log_file = file_;
    setup.message_poster = &poster_;
    // Standard output is locked because threads write through it concurrently in the interleaving
    // test.
    setup.write_stdout = [this](std::string_view text) {
      std::lock_guard lock(stdout_mutex_);
      stdout_ += text;
    };
    // The clock is frozen at now_, so every header starts with the same timestamp.
    setup.elapsed = [this] { return now_; };
    // Each read of the variable is counted, so tests can check it is read once, and not at all for
    // the program's own targets.
    setup.extra_targets = [this, extra_targets] {
      ++extra_target_reads_;
      return extra_targets;
    };
    return std::make_unique<AppLogger>(std::move(setup));
  }

  std::string take_stdout() {
    std::lock_guard lock(stdout_mutex_);
    // std::exchange empties the buffer, so each check sees only what was written since the
    // previous take.
    return std::exchange(stdout_, {});
  }

  std::string created_line() const { return "Created log file at \"" + platform::path_text(path_) + "\"\n"; }

  log::Level previous_level_ = log::max_level();
  vozizu::TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "Vozizu-1234.log";
  std::shared_ptr<LogFile> file_ = std::make_shared<LogFile>(path_);
  RecordingPoster poster_;
  std::mutex stdout_mutex_;
  std::string stdout_;
  // 1500ms renders as "[1.500000000s]": 1 second and 500000000 nanoseconds.
  std::chrono::nanoseconds now_ = 1500ms;
  int extra_target_reads_ = 0;
};

TEST_F(LoggerTest, FiltersByLevelAndTarget) {
  struct Case {
    log::Level max;
    log::Level level;
    std::string target;
    bool written;
  };
  // written means the record's line reached standard output. "vozizuX" fails because the whole
  // leading name must match, not a prefix. At Off even an error of the program's own target is
  // dropped.
  const Case cases[] = {
      {log::Level::Warn, log::Level::Info, "vozizu", false},
      {log::Level::Warn, log::Level::Warn, "vozizu", true},
      {log::Level::Warn, log::Level::Error, "vozizu::renderer", true},
      {log::Level::Warn, log::Level::Warn, "other_crate", false},
      {log::Level::Warn, log::Level::Warn, "vozizuX", false},
      {log::Level::Info, log::Level::Info, "vozizu_terminal::term", true},
      {log::Level::Info, log::Level::Info, "vozizu_config_derive", true},
      {log::Level::Info, log::Level::Info, "vozizu_log_window_config", true},
      {log::Level::Info, log::Level::Info, "vozizu_window_event", true},
      {log::Level::Info, log::Level::Info, "vozizu::platform::font", true},
      // At TRACE, errors and warnings of any target pass, other levels of foreign targets do not.
      {log::Level::Trace, log::Level::Warn, "other_crate", true},
      {log::Level::Trace, log::Level::Error, "other_crate::x", true},
      {log::Level::Trace, log::Level::Info, "other_crate", false},
      {log::Level::Off, log::Level::Error, "vozizu", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + " " + std::string(log::level_name(c.level)) + " at " + std::string(log::level_name(c.max)));
    log::set_max_level(c.max);
    // A new logger per case, built after the level is set, so the extra targets are read afresh
    // each time.
    auto logger = make_logger();
    logger->log(c.level, c.target, "m");
    // Only a written record contains "] m\n". The created-file line never does.
    EXPECT_EQ(take_stdout().find("] m\n") != std::string::npos, c.written);
  }
}

TEST_F(LoggerTest, ExtraTargetsAreReadOnceAndSplitAtSemicolons) {
  log::set_max_level(log::Level::Info);
  // The value splits into "first", "second::x" and an empty name. A listed name containing "::"
  // can never equal a leading name, which stops at the first ":".
  auto logger = make_logger("first;second::x;");
  logger->log(log::Level::Info, "first::module", "a");
  logger->log(log::Level::Info, "second::x", "b");  // the leading name "second" is not listed
  logger->log(log::Level::Info, "second", "c");
  logger->log(log::Level::Info, ":starts_with_colon", "d");  // the empty name of the trailing ";"
  logger->log(log::Level::Info, "third", "e");
  const std::string out = take_stdout();
  EXPECT_THAT(out, ::testing::HasSubstr("[first] a\n"));
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("] b\n")));
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("] c\n")));
  EXPECT_THAT(out, ::testing::HasSubstr("[] d\n"));
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("] e\n")));
  // Four foreign targets are checked, yet the variable is read a single time.
  EXPECT_EQ(extra_target_reads_, 1);
}

TEST_F(LoggerTest, ExtraTargetsAreNotReadForTheProgramsOwnTargets) {
  log::set_max_level(log::Level::Info);
  auto logger = make_logger("x");
  logger->log(log::Level::Info, "vozizu", "a");
  EXPECT_EQ(extra_target_reads_, 0);
}

TEST_F(LoggerTest, RecordGoesToFileThenStdoutAndErrorsToTheMessageBar) {
  log::set_max_level(log::Level::Info);
  auto logger = make_logger();
  EXPECT_FALSE(platform::entry_exists(path_));  // nothing before the first record

  logger->log(log::Level::Error, "vozizu::display", "broken\nbadly");
  // The header "[1.500000000s] [ERROR] [vozizu] " is 32 bytes, so the second line gets 32 blanks.
  // The target "vozizu::display" shows only its leading name.
  const std::string rendered = "[1.500000000s] [ERROR] [vozizu] broken\n" + std::string(32, ' ') + "badly\n";
  // The creation notice comes before the record on standard output because the file step runs
  // first.
  EXPECT_EQ(take_stdout(), created_line() + rendered);
  EXPECT_EQ(file_text(path_), rendered);

  // This suffix appears because the path still names the file this process created.
  const std::string see_log = "\nSee log at " + platform::path_text(path_) + " (%VOZIZU_LOG%)";
  logger->log(log::Level::Warn, "vozizu_config_derive", "careful");
  logger->log(log::Level::Info, "vozizu", "just so");
  // Only the ERROR and WARN records are posted, each with its whole target. The INFO record goes
  // only to the file and standard output.
  EXPECT_THAT(poster_.messages(),
              ElementsAre(Message{"[ERROR] broken\nbadly" + see_log, MessageType::Error, "vozizu::display"},
                          Message{"[WARN] careful" + see_log, MessageType::Warning, "vozizu_config_derive"}));
  EXPECT_EQ(take_stdout(),
            "[1.500000000s] [WARN ] [vozizu_config_derive] careful\n"
            "[1.500000000s] [INFO ] [vozizu] just so\n");
  EXPECT_EQ(file_text(path_), rendered +
                                  "[1.500000000s] [WARN ] [vozizu_config_derive] careful\n"
                                  "[1.500000000s] [INFO ] [vozizu] just so\n");
}

TEST_F(LoggerTest, AMissingFileIsCreatedAgain) {
  log::set_max_level(log::Level::Info);
  auto logger = make_logger();
  logger->log(log::Level::Info, "vozizu", "one");
  ASSERT_TRUE(platform::entry_exists(path_));
  take_stdout();
  // Moved away rather than deleted: Windows keeps a deleted file's name until its last handle closes.
  std::filesystem::rename(path_, folder_.path() / "moved.log");

  logger->log(log::Level::Info, "vozizu", "two");
  EXPECT_EQ(take_stdout(), created_line() + "[1.500000000s] [INFO ] [vozizu] two\n");
  EXPECT_EQ(file_text(path_), "[1.500000000s] [INFO ] [vozizu] two\n");
}

TEST_F(LoggerTest, AFileLeftByAnotherProcessIsNeverWritten) {
  log::set_max_level(log::Level::Info);
  // The name is taken before any record, so create-new fails on every record that follows.
  folder_.write(path_.filename(), "earlier process\n");
  auto logger = make_logger();
  for (int i = 0; i < 2; ++i) {
    logger->log(log::Level::Error, "vozizu", "record");
    const std::string out = take_stdout();
    // Reported on every record; the record still reaches standard output and the message bar.
    EXPECT_THAT(out, ::testing::StartsWith("Unable to create log file: "));
    EXPECT_THAT(out, ::testing::EndsWith("\n[1.500000000s] [ERROR] [vozizu] record\n"));
  }
  // The path names another process's file: the messages do not point to it.
  EXPECT_THAT(poster_.messages(), ElementsAre(Message{"[ERROR] record", MessageType::Error, "vozizu"},
                                              Message{"[ERROR] record", MessageType::Error, "vozizu"}));
  EXPECT_EQ(file_text(path_), "earlier process\n");
}

// Four threads write 50 two-line records each. The output is then read in pairs of lines, so any
// interleaving breaks a pair.
TEST_F(LoggerTest, RecordsOfManyThreadsAreNeverInterleaved) {
  log::set_max_level(log::Level::Info);
  auto logger = make_logger();
  constexpr int kThreads = 4;
  constexpr int kRecords = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < kRecords; ++i) {
        logger->log(log::Level::Info, "vozizu", "thread " + std::to_string(t) + "\nline two");
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  const std::string record_tail = "\n" + std::string(32, ' ') + "line two\n";
  for (const std::string& text : {file_text(path_), take_stdout()}) {
    std::size_t count = 0;
    std::istringstream lines(text);
    std::string first;
    std::string second;
    while (std::getline(lines, first)) {
      // The created-file line appears only on standard output and is not part of any record.
      if (first.starts_with("Created log file")) {
        continue;
      }
      ASSERT_TRUE(std::getline(lines, second));
      EXPECT_THAT(first, ::testing::StartsWith("[1.500000000s] [INFO ] [vozizu] thread "));
      // Every t is a single digit, so each first line is as long as thread 0's. A longer or
      // shorter line means text from another record was merged in.
      EXPECT_EQ(first.size(), std::string("[1.500000000s] [INFO ] [vozizu] thread 0").size());
      EXPECT_EQ(second + "\n", record_tail.substr(1));
      ++count;
    }
    // 4 × 50 = 200 records are expected both in the file and on standard output.
    EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kRecords));
  }
}

TEST_F(LoggerTest, WithoutAPosterErrorsStillReachFileAndStdout) {
  log::set_max_level(log::Level::Warn);
  // message_poster stays nullptr, so no message bar is used.
  LoggerSetup setup;
  setup.log_file = file_;
  // There is only one thread here, so the write needs no lock.
  setup.write_stdout = [this](std::string_view text) { stdout_ += text; };
  setup.elapsed = [] { return 0ns; };
  AppLogger logger(std::move(setup));
  logger.log(log::Level::Error, "vozizu", "x");
  EXPECT_EQ(file_text(path_), "[0.000000000s] [ERROR] [vozizu] x\n");
  // Only the end is checked because standard output starts with the created-file line.
  EXPECT_THAT(take_stdout(), ::testing::EndsWith("[0.000000000s] [ERROR] [vozizu] x\n"));
}

}  // namespace
}  // namespace vozizu::logging
