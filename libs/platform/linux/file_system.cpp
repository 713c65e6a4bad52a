/*
 * Reads, identifies and deletes files through POSIX calls. read_file checks the entry's kind by
 * path, opens it non-blocking, checks the kind again on the open descriptor and reads it up to a
 * size cap, returning either all bytes or an error with none. A FileIdentity is the device and
 * inode pair, so delete_file_if_same removes a path only while it still names the file identified
 * earlier. Errors carry errno text, and a missing path or parent is flagged as such.
 */
#include "vozizu/platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "errno_text.h"

namespace vozizu::platform {

namespace {

FileError not_regular() { return FileError{false, "not a regular file"}; }
FileError too_large(std::uint64_t max_size) {
  return FileError{false, "larger than " + std::to_string(max_size) + " bytes"};
}
// The flag marks a missing entry: ENOENT for the path itself, ENOTDIR when a component of it is
// not a folder.
FileError errno_error(int err) { return FileError{err == ENOENT || err == ENOTDIR, errno_text(err)}; }

// Whether the entry is a regular file; otherwise why not (a folder reads as the system's EISDIR).
std::optional<FileError> refusal_of(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return FileError{false, errno_text(EISDIR)};
  if (!S_ISREG(info.st_mode)) return not_regular();
  return std::nullopt;
}

FileIdentity identity_of(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

FileContent read_file(const std::filesystem::path& path, std::uint64_t max_size) {
  FileContent content;
  // The kind is looked at before the entry is opened: opening a FIFO waits for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    content.error = errno_error(errno);
    return content;
  }
  if (auto refused = refusal_of(info)) {
    content.error = std::move(refused);
    return content;
  }
  // Non-blocking, in case the entry was replaced by a FIFO in between (its kind is checked again).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    content.error = errno_error(errno);
    return content;
  }
  // Checked again on the open descriptor, since the path may now name another entry; st_size gives
  // an early cap check, so a 20000-byte file with max_size 16384 fails before any read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    content.error = not_regular();
  } else if (static_cast<std::uint64_t>(info.st_size) > max_size) {
    content.error = too_large(max_size);
  }
  char buffer[16384];
  while (!content.error) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      // Compared against the room left, which cannot overflow: with max_size 16384 and 10000 bytes
      // read, a 16384-byte chunk exceeds the 6384 left.
      if (static_cast<std::uint64_t>(n) > max_size - content.bytes.size()) {
        content.error = too_large(max_size);
      } else {
        content.bytes.append(buffer, static_cast<std::size_t>(n));
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      content.error = FileError{false, errno_text(errno)};
    }
  }
  // On any error no partial content is returned.
  if (content.error) content.bytes.clear();
  ::close(fd);
  return content;
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_of(info);
}

std::optional<FileIdentity> file_identity(std::FILE* file) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) return std::nullopt;
  return identity_of(info);
}

bool delete_file_if_same(const std::filesystem::path& path, const FileIdentity& identity) {
  struct stat info {};
  // lstat looks at a symbolic link itself rather than its target, and the unlink runs only when
  // device and inode still match.
  return ::lstat(path.c_str(), &info) == 0 && identity_of(info) == identity && ::unlink(path.c_str()) == 0;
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
  // realpath allocates the result, which the unique_ptr frees; it is null when a component is
  // missing or cannot be resolved.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (resolved == nullptr) return std::nullopt;
  return std::filesystem::path(resolved.get());
}

// Only a leading slash counts, so an empty path is not absolute.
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
  // An empty TMPDIR falls back to /tmp just as an unset one does.
  const char* dir = std::getenv("TMPDIR");
  return std::filesystem::path(dir != nullptr && *dir != '\0' ? dir : "/tmp");
}

}  // namespace vozizu::platform
