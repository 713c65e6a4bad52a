// The system's folder watcher on a real folder: what creating, writing, renaming onto and deleting a
// file report, with the paths spelled as the folder was given, and a prompt stop.

#include "vozizu/platform/file_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/base/temp_folder.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::platform {
namespace {

// Everything the watcher reported, for waiting on from the test's thread.
class Recorder {
 public:
  FileWatchSink sink() {
    return [this](FileWatchItem item) {
      std::lock_guard lock(mutex_);
      items_.push_back(std::move(item));
      changed_.notify_all();
    };
  }

  // Waits until some event satisfies `match`; false after a generous time (only a failing test waits
  // that long).
  bool wait_for(const std::function<bool(const FileEvent&)>& match) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      return std::any_of(items_.begin(), items_.end(), [&](const FileWatchItem& item) {
        const FileEvent* event = std::get_if<FileEvent>(&item);
        return event != nullptr && match(*event);
      });
    });
  }

  std::vector<FileWatchItem> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(items_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<FileWatchItem> items_;
};

std::function<bool(const FileEvent&)> event_on(const std::filesystem::path& path,
                                               std::function<bool(const FileEvent&)> kind) {
  return [path, kind](const FileEvent& event) {
    return kind(event) && std::find(event.paths.begin(), event.paths.end(), path) != event.paths.end();
  };
}

bool is_create(const FileEvent& event) { return event.kind == FileEventKind::Create; }
bool is_modify(const FileEvent& event) { return event.kind == FileEventKind::Modify; }
bool is_rename_to(const FileEvent& event) {
  return event.kind == FileEventKind::Modify && event.modify == ModifyKind::RenameTo;
}
bool is_remove(const FileEvent& event) { return event.kind == FileEventKind::Remove; }

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

struct WatchedFolder {
  vozizu::TempFolder temp;
  std::filesystem::path folder = canonical_path(temp.path()).value();
  Recorder recorder;
  std::unique_ptr<FileWatcher> watcher;

  WatchedFolder() {
    Result<std::unique_ptr<FileWatcher>> created = create_file_watcher(recorder.sink());
    EXPECT_TRUE(created.ok()) << (created.ok() ? "" : created.error().message);
    if (created.ok()) watcher = std::move(created).value();
  }
};

TEST(FileWatcher, ReportsChangesInsideTheFolderWithItsSpelling) {
  WatchedFolder watched;
  ASSERT_NE(watched.watcher, nullptr);
  ASSERT_TRUE(watched.watcher->watch(watched.folder).ok());
  const std::filesystem::path file = watched.folder / "vozizu.toml";
  const std::filesystem::path temp = watched.folder / "vozizu.toml.tmp";

  write_file(file, "a = 1\n");
  EXPECT_TRUE(watched.recorder.wait_for(event_on(file, is_create)));

  write_file(file, "a = 2\n");
  EXPECT_TRUE(watched.recorder.wait_for(event_on(file, is_modify)));

  // As editors save: write a new file and rename it onto the old name.
  watched.recorder.take();
  write_file(temp, "a = 3\n");
  std::filesystem::rename(temp, file);
  EXPECT_TRUE(watched.recorder.wait_for(event_on(file, is_rename_to)));

  std::filesystem::remove(file);
  EXPECT_TRUE(watched.recorder.wait_for(event_on(file, is_remove)));

  for (const FileWatchItem& item : watched.recorder.take()) {
    if (const FileEvent* event = std::get_if<FileEvent>(&item)) {
      for (const std::filesystem::path& path : event->paths) EXPECT_EQ(path.parent_path(), watched.folder);
    }
  }
}

TEST(FileWatcher, SeveralFoldersAndNotSubfolders) {
  WatchedFolder watched;
  ASSERT_NE(watched.watcher, nullptr);
  const std::filesystem::path other = watched.folder / "other";
  const std::filesystem::path nested = watched.folder / "other" / "nested";
  std::filesystem::create_directories(nested);
  ASSERT_TRUE(watched.watcher->watch(other).ok());

  write_file(nested / "deep.toml", "x");  // below a watched folder: not reported
  write_file(other / "near.toml", "x");
  EXPECT_TRUE(watched.recorder.wait_for(event_on(other / "near.toml", is_create)));
  for (const FileWatchItem& item : watched.recorder.take()) {
    if (const FileEvent* event = std::get_if<FileEvent>(&item)) {
      for (const std::filesystem::path& path : event->paths) EXPECT_NE(path, nested / "deep.toml");
    }
  }
}

TEST(FileWatcher, FolderThatCannotBeWatched) {
  WatchedFolder watched;
  ASSERT_NE(watched.watcher, nullptr);
  const std::filesystem::path file = watched.temp.write("file.toml", "x");
  for (const std::filesystem::path& path : {watched.folder / "missing", file}) {
    SCOPED_TRACE(path_text(path));
    const Result<void> result = watched.watcher->watch(path);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().message.empty());
  }
  // The watcher still works for a good folder after a failed one.
  ASSERT_TRUE(watched.watcher->watch(watched.folder).ok());
  write_file(watched.folder / "late.toml", "x");
  EXPECT_TRUE(watched.recorder.wait_for(event_on(watched.folder / "late.toml", is_create)));
}

TEST(FileWatcher, StopsWithChangesStillComing) {
  WatchedFolder watched;
  ASSERT_NE(watched.watcher, nullptr);
  ASSERT_TRUE(watched.watcher->watch(watched.folder).ok());
  for (int i = 0; i < 50; ++i) write_file(watched.folder / ("f" + std::to_string(i)), "x");
  watched.watcher.reset();  // returns without waiting for the folder to be quiet
  watched.recorder.take();
  // The sink is not called once the watcher is gone.
  write_file(watched.folder / "after", "x");
  std::filesystem::remove(watched.folder / "f0");
  EXPECT_TRUE(watched.recorder.take().empty());
}

TEST(FileWatcher, ErrorDebugForm) {
  EXPECT_EQ(debug_text(FileWatchError{"gone", {path_from_text("a"), path_from_text("b\"c")}}),
            "Error { message: \"gone\", paths: [\"a\", \"b\\\"c\"] }");
}

}  // namespace
}  // namespace vozizu::platform
