/*
 * AppLogger filters records by level and target and renders each with the time since the logger
 * was built. It appends the record to the shared log file, posts errors and warnings to the
 * message poster, and echoes the file's notice plus the record to standard output. The message
 * post runs nested inside the file's locked step, so a broken file stops messages too. Standard
 * output has its own lock and broken flag, and an exception marks only its own step broken before
 * propagating.
 */
#include "vozizu/logging/logger.h"

#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "vozizu/logging/record_format.h"
#include "vozizu/logging/targets.h"
#include "vozizu/platform/environment.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::logging {

namespace {

// Runs `step` under `mutex` unless the sink is broken; an exception leaving the step breaks it.
template <typename Step>
void guarded_step(std::mutex& mutex, bool& broken, Step&& step) {
  std::lock_guard lock(mutex);
  if (broken) {
    return;
  }
  try {
    step();
  } catch (...) {
    broken = true;
    throw;
  }
}

}  // namespace

void write_process_stdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

AppLogger::AppLogger(LoggerSetup setup) : setup_(std::move(setup)) {
  if (!setup_.write_stdout) {
    setup_.write_stdout = write_process_stdout;
  }
  if (!setup_.elapsed) {
    const auto start = std::chrono::steady_clock::now();
    setup_.elapsed = [start] {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    };
  }
  // By default the list comes from the environment; an unset variable, or one that is not valid
  // Unicode, gives no extra targets.
  if (!setup_.extra_targets) {
    setup_.extra_targets = []() -> std::optional<std::string> {
      auto value = platform::get_env(kExtraTargetsVariable);
      if (!value || !value->valid_unicode) {
        return std::nullopt;
      }
      return value->value;
    };
  }
}

bool AppLogger::is_extra_target(std::string_view leading) const {
  // The list is built once, on first use, and call_once makes that safe across threads; later
  // changes to the variable are not seen.
  std::call_once(extra_targets_once_, [this] { extra_targets_ = extra_target_list(setup_.extra_targets()); });
  for (const auto& target : extra_targets_) {
    if (target == leading) {
      return true;
    }
  }
  return false;
}

bool AppLogger::accepts(log::Level level, std::string_view target) const {
  // At Trace level, errors and warnings pass from any target. Everything else needs a program
  // target or one named in the extra list, compared by the target's leading name only.
  if (log::max_level() == log::Level::Trace && (level == log::Level::Error || level == log::Level::Warn)) {
    return true;
  }
  const std::string_view leading = leading_name(target);
  return is_program_target(leading) || is_extra_target(leading);
}

void AppLogger::log(log::Level level, std::string_view target, std::string_view message) {
  if (log::enabled(level) && accepts(level, target)) {
    write(log::Record{level, target, message});
  }
}

void AppLogger::post_message(const log::Record& record) {
  const MessageType type = record.level == log::Level::Error ? MessageType::Error : MessageType::Warning;
  // A path that does not name this process's log (it could not be created) is not shown.
  std::string text = setup_.log_file->holds_file()
                         ? fmt::format("[{}] {}\nSee log at {} (%{}%)", log::level_name(record.level), record.text,
                                       platform::path_text(setup_.log_file->path()), kLogPathVariable)
                         : fmt::format("[{}] {}", log::level_name(record.level), record.text);
  setup_.message_poster->post(Message{std::move(text), type, std::string(record.target)});
}

void AppLogger::write(const log::Record& record) {
  const std::string rendered = render_record(setup_.elapsed(), record.level, record.target, record.text);

  std::string notice;
  setup_.log_file->locked([&] {
    notice = setup_.log_file->write(rendered);
    if (setup_.message_poster != nullptr && (record.level == log::Level::Error || record.level == log::Level::Warn)) {
      guarded_step(message_mutex_, message_broken_, [&] { post_message(record); });
    }
  });

  // This runs outside the file's lock, so a stalled or failing standard output does not hold the
  // file. When the file step was skipped, the notice is empty and only the record is printed.
  guarded_step(stdout_mutex_, stdout_broken_, [&] { setup_.write_stdout(notice + rendered); });
}

}  // namespace vozizu::logging
