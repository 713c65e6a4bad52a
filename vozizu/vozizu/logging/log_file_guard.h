#pragma once
// Removes the log file when the program ends, unless start-up disarmed it (persistent logging). Only a
// file this process created is removed.

#include <functional>
#include <memory>
#include <string_view>

#include "vozizu/logging/log_file.h"

namespace vozizu::logging {

class LogFileGuard {
 public:
  // `write_stdout` defaults to the process's standard output.
  explicit LogFileGuard(std::shared_ptr<LogFile> file, std::function<void(std::string_view)> write_stdout = {});
  // Deletes the file, if armed and created by this process; when that succeeds, prints
  // "Deleted log file at \"{path}\"".
  ~LogFileGuard();
  LogFileGuard(LogFileGuard&& other) noexcept;
  LogFileGuard& operator=(LogFileGuard&&) = delete;
  LogFileGuard(const LogFileGuard&) = delete;
  LogFileGuard& operator=(const LogFileGuard&) = delete;

  // Forgets the file: it stays.
  void disarm() { file_.reset(); }
  bool armed() const { return file_ != nullptr; }

 private:
  std::shared_ptr<LogFile> file_;
  std::function<void(std::string_view)> write_stdout_;
};

}  // namespace vozizu::logging
