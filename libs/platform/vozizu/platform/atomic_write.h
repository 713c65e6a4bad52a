#pragma once
// Replacing a file's contents at once: a reader sees the old file or the whole new one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vozizu::platform {

// Whether `write_file_atomically` may replace a file that is already there.
enum class ExistingFile {
  Replace,  // the new text takes the old file's place
  Keep,     // the write fails and the file stays as it was
};

// Why `write_file_atomically` failed: the step that failed and the system's description
// ("<description> (os error N)").
struct AtomicWriteError {
  enum class Step {
    CreateTemporary,  // the temporary file could not be made (or a link on the path not followed)
    Write,            // writing or flushing the temporary file failed
    Rename,           // the temporary file could not take the path's place
  };
  Step step;
  std::string message;
};

// Writes `contents` to `path` so that a reader sees either the old file or the whole new one, never
// a part: the text goes to a new temporary file in the same folder (".tmp" and six random letters
// and digits, another name when one is taken), is flushed to disk, and the temporary file is then
// renamed over `path`. When `path` is a symbolic link, the file it leads to (links followed to the
// end) is replaced and the link stays. The temporary file never outlives a failure.
std::optional<AtomicWriteError> write_file_atomically(const std::filesystem::path& path, std::string_view contents,
                                                      ExistingFile existing = ExistingFile::Replace);

}  // namespace vozizu::platform
