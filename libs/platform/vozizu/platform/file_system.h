#pragma once
// Reading files and asking about file-system entries.
//
// Paths are `std::filesystem::path` (UTF-16 on Windows, bytes on Linux); texts are UTF-8.

#include <filesystem>
#include <optional>
#include <string>

namespace vozizu::platform {

struct FileError {
  bool not_found;       // the file or a folder on its path does not exist
  std::string message;  // the system's description, "<description> (os error N)"
};

struct FileContent {
  std::string bytes;  // the whole file when `error` is empty
  std::optional<FileError> error;
};

// The whole file. A folder, a missing file or one that cannot be opened or read fails.
FileContent read_file(const std::filesystem::path& path);

// Whether the file system has an entry of that name whose metadata can be read (links followed),
// whatever kind of entry it is.
bool entry_exists(const std::filesystem::path& path);

// Whether the path names the same place from any working folder. Windows: a drive or share prefix
// followed by a root ("C:\x", "\\server\share\x"); "\x" and "C:x" are relative. Linux: a leading "/".
bool is_absolute_path(const std::filesystem::path& path);

// The path as UTF-8 text (Windows: unpaired surrogates become U+FFFD).
std::string path_text(const std::filesystem::path& path);
// The path of a UTF-8 text.
std::filesystem::path path_from_text(const std::string& text);

}  // namespace vozizu::platform
