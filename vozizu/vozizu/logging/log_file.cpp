#include "vozizu/logging/log_file.h"

#include "vozizu/platform/file_system.h"

namespace vozizu::logging {

LogFile::~LogFile() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

std::string LogFile::write(std::string_view rendered) {
  std::string notice;
  if (file_ != nullptr && !platform::entry_exists(path_)) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (file_ == nullptr) {
    auto created = platform::create_new_file_for_append(path_);
    if (!created) {
      return "Unable to create log file: " + created.error().message + "\n";
    }
    file_ = created.value();
    created_ = true;
    notice = "Created log file at \"" + platform::path_text(path_) + "\"\n";
  }
  // fwrite retries interrupted writes itself; any other failure ends the step.
  if (std::fwrite(rendered.data(), 1, rendered.size(), file_) == rendered.size()) {
    std::fflush(file_);
  }
  return notice;
}

bool LogFile::remove() {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!created_) {
    return false;
  }
  // A record written after this creates the file again, and it is then ours again.
  created_ = false;
  return platform::delete_file(path_);
}

}  // namespace vozizu::logging
