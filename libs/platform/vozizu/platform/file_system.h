#pragma once
// Files and file-system entries: reading, the files the program writes, appends to and removes for
// itself (the log file), what an entry is, the temporary folder, and the one spelling of a path that
// names a file.
//
// Paths are `std::filesystem::path` (UTF-16 on Windows, bytes on Linux); texts are UTF-8.

#include <compare>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "vozizu/base/result.h"

namespace vozizu::platform {

struct FileError {
  bool not_found;  // the file or a folder on its path does not exist
  // The system's description, "<description> (os error N)"; or "not a regular file", or "larger than
  // N bytes" (the limit of `read_file`).
  std::string message;
};

struct FileContent {
  std::string bytes;  // the whole file when `error` is empty
  std::optional<FileError> error;
};

inline constexpr std::uint64_t kNoSizeLimit = std::numeric_limits<std::uint64_t>::max();

// The whole file, when it is a regular file (links followed) of at most `max_size` bytes. Anything
// else fails: a missing file, a folder, a device, a pipe or a console ("not a regular file"; read,
// such an entry could wait for a writer for ever or never end), a longer file ("larger than N
// bytes", also when it grows while it is read), and one that cannot be opened or read.
FileContent read_file(const std::filesystem::path& path, std::uint64_t max_size = kNoSizeLimit);

// Which file an entry is, however its path is spelled: the device and inode number on Linux, the
// volume serial number and file index on Windows. Two paths name the same file exactly when their
// identities are equal (hard links included). A number can be reused only once the file it named is
// gone and no longer open. Identities are ordered (by device, then file), so they can be keys.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file the path names (links followed); nothing when it does not exist or
// cannot be opened.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);
// The identity of an open file.
std::optional<FileIdentity> file_identity(std::FILE* file);

// Removes the entry at `path` only when it is the file `identity` names (the entry itself: a link is
// not followed). False when it is another file, is missing or cannot be removed.
bool delete_file_if_same(const std::filesystem::path& path, const FileIdentity& identity);

// Creates (or truncates) `path` for writing in binary mode. The file is never inherited by child
// processes. Null with errno set when it cannot be opened.
std::FILE* create_file_for_writing(const std::filesystem::path& path);

// Whether the file system has an entry of that name whose metadata can be read (links followed),
// whatever kind of entry it is.
bool entry_exists(const std::filesystem::path& path);

// Whether the entry, after following symbolic links, is a regular file (not a folder, a device or a
// pipe). False when it is missing or its metadata cannot be read.
bool regular_file_exists(const std::filesystem::path& path);

// Whether the entry itself (not what it points to) is a symbolic link. On Windows that is a reparse
// point whose tag is a name surrogate: symbolic links and junctions, not other reparse points such as
// de-duplicated or cloud files.
bool is_symbolic_link(const std::filesystem::path& path);

// The one spelling of an existing entry: absolute, every link resolved, no "." or ".." components.
// Two spellings of the same file give the same result, so paths compared for equality (a watched file
// and the paths of file-system events) must both be canonical. Linux: realpath(3). Windows: the final
// path of an open handle, in the letter case the file system stores, with the "\\?\" prefix dropped
// where the path is short enough to be used without it ("C:\x", "\\server\share\x"). Nothing when
// the entry does not exist or cannot be opened.
std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// Whether the path names the same place from any working folder. Windows: a drive or share prefix
// followed by a root ("C:\x", "\\server\share\x"); "\x" and "C:x" are relative. Linux: a leading "/".
bool is_absolute_path(const std::filesystem::path& path);

// The path as UTF-8 text (Windows: unpaired surrogates become U+FFFD).
std::string path_text(const std::filesystem::path& path);
// The path of a UTF-8 text.
std::filesystem::path path_from_text(const std::string& text);

// Whether the path names an existing folder (links followed).
bool is_directory(const std::filesystem::path& path);

// Creates a new file and opens it for appending in binary mode; an existing entry of that name makes
// it fail. The file is never inherited by child processes.
Result<std::FILE*> create_new_file_for_append(const std::filesystem::path& path);

// Removes the file; false when it cannot be removed (also when it does not exist).
bool delete_file(const std::filesystem::path& path);

// The system's folder for temporary files.
std::filesystem::path temp_directory();

}  // namespace vozizu::platform
