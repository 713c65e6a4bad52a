#pragma once
// The log file: "Vozizu-{pid}.log" in the temporary folder (or that name with a counter, when a file
// of an earlier process with the same id is in the way), created by the first record that reaches
// it, shared by the logger (which writes it) and the `LogFileGuard` (which removes it at the end).
//
// The file is created with create-new semantics, so a file of that name that this process did not
// create is neither appended to nor deleted. The file created is known by its identity (device and
// inode, volume and file index): before every write the path is checked to still name that file. A
// file that went missing is created again; a file that another one replaced at the path is left
// alone (creating fails then, as for any file that is not ours), and only a file this process
// created and can still identify is ever removed.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/platform/file_system.h"

namespace vozizu::logging {

// "Vozizu-{pid}.log" in `folder`, or when an entry of that name exists "Vozizu-{pid}-1.log",
// "Vozizu-{pid}-2.log", ...: the first name that is free. (Process ids repeat: under Wine they start
// again at the same numbers in every session, and a file of an unclean exit stays behind.)
std::filesystem::path unused_log_file_path(const std::filesystem::path& folder, std::uint32_t process_id);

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
  // no longer at the path). Returns what to print on standard output before the record: "Created log
  // file at \"{path}\"\n", "Unable to create log file: {reason}\n", or nothing.
  std::string write(std::string_view rendered);

  // Under `locked` only: whether the path names the file this process created and writes (true after
  // a `write` that reached it). Only then may the path be shown to the user.
  bool holds_file() const { return file_ != nullptr; }

  // Closes the file and deletes it when it is still the file this process created; true when it was
  // deleted.
  bool remove();

 private:
  void close();

  std::filesystem::path path_;
  std::mutex mutex_;
  bool broken_ = false;
  std::FILE* file_ = nullptr;
  // The file this process created at `path_`, while it has not removed it.
  std::optional<platform::FileIdentity> created_;
};

}  // namespace vozizu::logging
