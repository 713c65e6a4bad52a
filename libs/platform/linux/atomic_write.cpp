#include "vozizu/platform/atomic_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <random>

#include "errno_text.h"
#include "vozizu/platform/internal/temporary_name.h"

namespace vozizu::platform {

namespace {

using Step = AtomicWriteError::Step;

// The path with symbolic links of its last component followed to the end; a path that is not there
// (a new file, or a link to nothing yet) is the place to write. ELOOP after too many links.
int follow_links(std::filesystem::path& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? std::filesystem::path(target) : path.parent_path() / target;
  }
  return ELOOP;
}

bool write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t n = ::write(fd, contents.data(), contents.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Renames without replacing: fails with EEXIST when the target is there.
int rename_keeping_existing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link is just as exclusive.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::optional<AtomicWriteError> write_file_atomically(const std::filesystem::path& path, std::string_view contents,
                                                      ExistingFile existing) {
  std::filesystem::path target = path;
  if (const int err = follow_links(target); err != 0) return AtomicWriteError{Step::CreateTemporary, errno_text(err)};

  std::random_device seed;
  std::mt19937 random(seed());
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < internal::kTemporaryNameAttempts && fd < 0; ++attempt) {
    temporary = target.parent_path() / internal::random_temporary_name(random);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return AtomicWriteError{Step::CreateTemporary, errno_text(errno)};
  }
  if (fd < 0) return AtomicWriteError{Step::CreateTemporary, errno_text(EEXIST)};

  // A replaced file keeps its permissions.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  const bool written = write_all(fd, contents) && ::fsync(fd) == 0;
  const int write_errno = errno;
  if (::close(fd) != 0 || !written) {
    const int err = written ? errno : write_errno;
    ::unlink(temporary.c_str());
    return AtomicWriteError{Step::Write, errno_text(err)};
  }

  const int rename_errno = existing == ExistingFile::Replace
                               ? (::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno)
                               : rename_keeping_existing(temporary, target);
  if (rename_errno != 0) {
    ::unlink(temporary.c_str());
    return AtomicWriteError{Step::Rename, errno_text(rename_errno)};
  }
  return std::nullopt;
}

}  // namespace vozizu::platform
