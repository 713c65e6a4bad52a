/*
 * Small POSIX file helpers: a directory check, exclusive creation for appending, deletion, the
 * temporary directory and the process id, with failures reported as errno text.
 */
#include "vozizu/platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "errno_text.h"

namespace vozizu::platform {

bool is_directory(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<std::FILE*> create_new_file_for_append(const std::filesystem::path& path) {
  // O_EXCL makes the call fail with EEXIST when the path exists, so an existing file is never
  // appended to.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    return make_error(errno_text(errno));
  }
  std::FILE* file = ::fdopen(fd, "ab");
  if (file == nullptr) {
    // errno is saved first because close may overwrite it.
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

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace vozizu::platform
