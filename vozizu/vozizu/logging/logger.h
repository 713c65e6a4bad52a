#pragma once
// The program's logger: the sink behind the logging facade (base/log.h).
//
// A record passes when its level is at most the maximum level and its target's leading name is one of
// the program's own or one of VOZIZU_EXTRA_LOG_TARGETS (read once, at the first foreign target); at
// the maximum level TRACE errors and warnings of every target pass. A passing record is rendered
// (record_format.h) and goes, in this order, to:
//   1. the log file, created on the first record with create-new semantics ("Created log file at" on
//      standard output); before every write the path is checked to still name the file created, and
//      it is created again when it went missing. A file of that name that this process did not create
//      is never written: creation fails ("Unable to create log file: " on standard output) on every
//      record instead (log_file.h);
//   2. the message bar, for ERROR and WARN records ("[LEVEL] message\nSee log at path (%VOZIZU_LOG%)";
//      without the second line while the path does not name this process's log);
//   3. standard output.
//
// Locks: one per sink. The message poster's lock is taken inside the file lock, standard output's only
// after the file lock is released, so a record reaches the file and the message bar before standard
// output and the lines of one record are never interleaved with another's. A step that ends with an
// exception (an unrecoverable error unwinding its thread) marks its sink broken and the sink is
// skipped from then on. Every write is flushed at once: each rendered record ends in a line feed.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/base/log.h"
#include "vozizu/logging/log_file.h"
#include "vozizu/logging/message_bar.h"

namespace vozizu::logging {

inline constexpr std::string_view kLogPathVariable = "VOZIZU_LOG";

struct LoggerSetup {
  std::shared_ptr<LogFile> log_file;
  MessagePoster* message_poster = nullptr;  // none: no message bar
  // Writes to standard output (default: the process's, flushed after each text).
  std::function<void(std::string_view)> write_stdout;
  // Time since the logger started (default: a monotonic clock started with the logger).
  std::function<std::chrono::nanoseconds()> elapsed;
  // The value of VOZIZU_EXTRA_LOG_TARGETS when set and valid Unicode (default: the environment's).
  std::function<std::optional<std::string>()> extra_targets;
};

class AppLogger final : public log::Sink {
 public:
  explicit AppLogger(LoggerSetup setup);
  AppLogger(const AppLogger&) = delete;
  AppLogger& operator=(const AppLogger&) = delete;

  // The target filter (the facade has checked the level).
  bool accepts(log::Level level, std::string_view target) const override;
  void write(const log::Record& record) override;

  // The whole path of one record, as the facade takes it: level, target filter, then `write`.
  void log(log::Level level, std::string_view target, std::string_view message);

  const std::shared_ptr<LogFile>& log_file() const { return setup_.log_file; }

 private:
  bool is_extra_target(std::string_view leading) const;
  void post_message(const log::Record& record);

  LoggerSetup setup_;

  mutable std::once_flag extra_targets_once_;
  mutable std::vector<std::string> extra_targets_;

  std::mutex message_mutex_;
  bool message_broken_ = false;

  std::mutex stdout_mutex_;
  bool stdout_broken_ = false;
};

// Writes to the process's standard output and flushes; errors are ignored.
void write_process_stdout(std::string_view text);

}  // namespace vozizu::logging
