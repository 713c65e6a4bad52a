#include "vozizu/logging/log_file.h"

#include <utility>

namespace vozizu::logging {

namespace {

// Names tried after the plain one; beyond them the plain name is used and creating it fails.
constexpr int kMaxCounter = 1000;

bool name_taken(const std::filesystem::path& path) {
  return platform::entry_exists(path) || platform::is_symbolic_link(path);
}

}  // namespace

std::filesystem::path unused_log_file_path(const std::filesystem::path& folder, std::uint32_t process_id) {
  const std::string stem = "Vozizu-" + std::to_string(process_id);
  const std::filesystem::path plain = folder / (stem + ".log");
  if (!name_taken(plain)) return plain;
  for (int counter = 1; counter <= kMaxCounter; ++counter) {
    std::filesystem::path numbered = folder / (stem + "-" + std::to_string(counter) + ".log");
    if (!name_taken(numbered)) return numbered;
  }
  return plain;
}

LogFile::~LogFile() { close(); }

void LogFile::close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

std::string LogFile::write(std::string_view rendered) {
  std::string notice;
  // The file written is still the one at the path: it went missing (create it again), or another
  // file took its place (which is not ours: creating fails).
  if (file_ != nullptr && platform::file_identity(path_) != created_) {
    close();
    created_.reset();
  }
  if (file_ == nullptr) {
    auto created = platform::create_new_file_for_append(path_);
    if (!created) {
      return "Unable to create log file: " + created.error().message + "\n";
    }
    file_ = created.value();
    created_ = platform::file_identity(file_);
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
  close();
  if (!created_) {
    return false;
  }
  // A record written after this creates the file again, and it is then ours again.
  const platform::FileIdentity created = *std::exchange(created_, std::nullopt);
  return platform::delete_file_if_same(path_, created);
}

}  // namespace vozizu::logging
