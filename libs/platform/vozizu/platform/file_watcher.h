#pragma once
// Watching folders for changes to the entries in them.
//
// A watcher is created with a sink and then told which folders to watch, each non-recursively. It
// runs a thread of its own (named "file watcher") from which it hands the sink every change it learns
// of as a `FileEvent`, and every failure after set-up as a `FileWatchError`, in the order it learnt of
// them. An event names the changed entry as the watched folder's path, exactly as it was given to
// `watch`, joined with the entry's name as the system reports it; so a folder watched in its canonical
// spelling yields canonical paths.
//
// Which events one file operation produces is the system's business. Typically: writing a file gives
// one or more modify events; creating gives create (and often modify); deleting gives remove; a rename
// within a watched folder gives a rename-from event for the old name and a rename-to event for the new
// one (Linux) or the same pair from Windows, so a file replaced by renaming another onto it is seen as
// a rename-to of its name.
//
// Destroying the watcher stops watching: the destructor returns once the sink will not be called again,
// without waiting for any further change on disk.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vozizu/base/result.h"

namespace vozizu::platform {

enum class FileEventKind { Any, Access, Create, Modify, Remove, Other };

// What a modify event changed. The rename kinds tell which name of a rename the event's path is.
enum class ModifyKind { Any, Data, Metadata, RenameAny, RenameFrom, RenameTo, RenameBoth };

struct FileEvent {
  FileEventKind kind = FileEventKind::Any;
  ModifyKind modify = ModifyKind::Any;  // for kind Modify
  std::vector<std::filesystem::path> paths;
  std::optional<std::string> info;

  bool operator==(const FileEvent&) const = default;
};

struct FileWatchError {
  std::string message;
  std::vector<std::filesystem::path> paths;  // the entries or folders it concerns, if known

  bool operator==(const FileWatchError&) const = default;
};

using FileWatchItem = std::variant<FileEvent, FileWatchError>;

// Called from the watcher's thread; must not call back into the watcher.
using FileWatchSink = std::function<void(FileWatchItem)>;

// The debug form of an error: `Error { message: "...", paths: ["...", ...] }`, texts quoted.
std::string debug_text(const FileWatchError& error);

class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  // Starts watching the entries directly inside `folder`. Fails with the system's reason when the
  // folder cannot be watched (missing, not a folder, out of watch resources).
  virtual Result<void> watch(const std::filesystem::path& folder) = 0;
};

// The system's watcher (inotify on Linux, ReadDirectoryChangesW on Windows), or why there is none.
Result<std::unique_ptr<FileWatcher>> create_file_watcher(FileWatchSink sink);

}  // namespace vozizu::platform
