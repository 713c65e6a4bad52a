#pragma once
// The log file: "Vozizu-{pid}.log" in the temporary folder, created by the first record that reaches
// it, shared by the logger (which writes it) and the `LogFileGuard` (which removes it at the end).
//
// The file is created with create-new semantics, so a file of that name that this process did not
// create (left by an earlier process with the same id) is neither appended to nor deleted. Before
// every write the path is checked; a file that went missing is created again.

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace vozizu::logging {

class LogFile {
 public:
  explicit LogFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Runs `step` under the file's lock unless the lock is broken; an exception leaving `step` breaks it
  // (the steps it guards are skipped from then on).
  template <typename Step>
  void locked(Step&& step) {
    std::lock_guard lock(mutex_);
    if (broken_) {
      return;
    }
    try {
      step();
    } catch (...) {
      broken_ = true;
      throw;
    }
  }

  // Under `locked` only: writes the rendered record, creating the file first when it is not open (or
  // went missing). Returns what to print on standard output before the record: "Created log file at
  // \"{path}\"\n", "Unable to create log file: {reason}\n", or nothing.
  std::string write(std::string_view rendered);

  // Closes the file and deletes it when this process created it; true when it was deleted.
  bool remove();

 private:
  std::filesystem::path path_;
  std::mutex mutex_;
  bool broken_ = false;
  std::FILE* file_ = nullptr;
  bool created_ = false;  // this process created the file at `path_`
};

}  // namespace vozizu::logging
