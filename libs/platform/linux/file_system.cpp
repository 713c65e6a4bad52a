#include "vozizu/platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "errno_text.h"

namespace vozizu::platform {

FileContent read_file(const std::filesystem::path& path) {
  FileContent content;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    content.error = FileError{err == ENOENT || err == ENOTDIR, errno_text(err)};
    return content;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      content.bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      content.error = FileError{false, errno_text(errno)};
      content.bytes.clear();
      break;
    }
  }
  ::close(fd);
  return content;
}

std::FILE* create_file_for_writing(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "wbe");  // e: O_CLOEXEC
}

bool entry_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool regular_file_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_symbolic_link(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (resolved == nullptr) return std::nullopt;
  return std::filesystem::path(resolved.get());
}

bool is_absolute_path(const std::filesystem::path& path) { return path.native().starts_with('/'); }

std::string path_text(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path path_from_text(const std::string& text) { return std::filesystem::path(text); }

bool is_directory(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<std::FILE*> create_new_file_for_append(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    return make_error(errno_text(errno));
  }
  std::FILE* file = ::fdopen(fd, "ab");
  if (file == nullptr) {
    const int err = errno;
    ::close(fd);
    return make_error(errno_text(err));
  }
  return file;
}

bool delete_file(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

std::filesystem::path temp_directory() {
  const char* dir = std::getenv("TMPDIR");
  return std::filesystem::path(dir != nullptr && *dir != '\0' ? dir : "/tmp");
}

}  // namespace vozizu::platform
