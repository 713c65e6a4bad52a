/*
 * Implements the guard. An empty stdout writer falls back to the process's standard output, a move
 * leaves the source without a file, and destruction deletes the file and announces it.
 */
#include "vozizu/logging/log_file_guard.h"

#include <string>
#include <utility>

#include "vozizu/logging/logger.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::logging {

LogFileGuard::LogFileGuard(std::shared_ptr<LogFile> file, std::function<void(std::string_view)> write_stdout)
    : file_(std::move(file)), write_stdout_(std::move(write_stdout)) {
  if (!write_stdout_) {
    write_stdout_ = write_process_stdout;
  }
}

LogFileGuard::LogFileGuard(LogFileGuard&& other) noexcept
    : file_(std::move(other.file_)), write_stdout_(std::move(other.write_stdout_)) {}

LogFileGuard::~LogFileGuard() {
  // Disarmed or moved-from guards hold no file; nothing is printed unless remove actually deleted
  // it.
  if (file_ && file_->remove()) {
    write_stdout_("Deleted log file at \"" + platform::path_text(file_->path()) + "\"\n");
  }
}

}  // namespace vozizu::logging
