// The configuration watcher over the system's file watcher (inotify on Linux, ReadDirectoryChangesW on
// Windows) on a real folder: how editors save, siblings, deletion and re-creation, and shutdown.
//
// The clock is moved by hand, so a save is judged in one window however slowly the machine runs. To
// know that every event of a step has reached the monitor, each step ends by creating a fresh sentinel
// folder in the same folder: the system reports a folder's changes in order, so once the sentinel has
// been seen, so has everything before it. A marker item sent after it, and the thread's next wait,
// show that the monitor has taken all of them. The sentinel is a folder, not a file, because making a
// folder is one change: a file's creation is followed by its write or close, which the system may
// report later (Wine does, in a read of its own) and which would then reach the monitor in the next
// step. The wait counted after the marker may come before the marker was sent, so the thread can
// still be taking the marker when the window is closed: the step's answer is the first wait whose
// deadline is still ahead.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/monitor/tests/monitor_test_support.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/monitor/monitor.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::config {
namespace {

using Paths = std::vector<std::filesystem::path>;

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

struct SystemHarness {
  vozizu::TempFolder temp;
  std::filesystem::path folder = platform::canonical_path(temp.path()).value();
  std::filesystem::path main = folder / "vozizu.toml";
  testing::FakeMonitorClock clock;
  std::shared_ptr<testing::RecordingProxy> proxy = std::make_shared<testing::RecordingProxy>();
  testing::TeeWatcher tee;
  std::unique_ptr<ConfigMonitor> monitor;
  int sentinels = 0;

  SystemHarness() {
    write_file(main, "a = 1\n");
    monitor = ConfigMonitor::create({main}, proxy, MonitorServices{&clock, tee.factory()});
    EXPECT_NE(monitor, nullptr);
    EXPECT_EQ(clock.await_wait_after(0), std::nullopt);  // the folder is watched
  }

  // Waits until the monitor has taken every event of the file operations so far.
  void settle() {
    const std::filesystem::path sentinel = folder / ("sentinel-" + std::to_string(sentinels++));
    std::filesystem::create_directory(sentinel);
    ASSERT_TRUE(tee.await_event_on(sentinel));
    const std::size_t mark = clock.waits();
    tee.send(testing::file_event(platform::FileEventKind::Access, {sentinel}));
    clock.await_wait_after(mark);
  }

  // Lets the open window run out; the reload requests posted so far.
  Paths close_window() {
    const std::size_t mark = clock.waits();
    clock.advance(kMonitorWindow);
    EXPECT_EQ(clock.await_wait_ahead_after(mark), std::nullopt);
    return proxy->posts();
  }
};

TEST(ConfigMonitorSystem, EditorsSavesSiblingsAndDeletion) {
  SystemHarness h;
  ASSERT_NE(h.monitor, nullptr);
  Paths expected;

  // Written in place: one reload.
  write_file(h.main, "a = 2\n");
  h.settle();
  expected.push_back(h.main);
  EXPECT_EQ(h.close_window(), expected);

  // Written to a temporary file that is renamed onto the name: one reload.
  write_file(h.folder / "vozizu.toml.tmp", "a = 3\n");
  std::filesystem::rename(h.folder / "vozizu.toml.tmp", h.main);
  h.settle();
  expected.push_back(h.main);
  EXPECT_EQ(h.close_window(), expected);

  // A sibling: nothing.
  write_file(h.folder / "other.toml", "b = 1\n");
  h.settle();
  EXPECT_EQ(h.close_window(), expected);

  // Only deleted: nothing; created again: one reload.
  std::filesystem::remove(h.main);
  h.settle();
  EXPECT_EQ(h.close_window(), expected);
  write_file(h.main, "a = 4\n");
  h.settle();
  expected.push_back(h.main);
  EXPECT_EQ(h.close_window(), expected);
}

TEST(ConfigMonitorSystem, ShutdownWithEventsPending) {
  SystemHarness h;
  ASSERT_NE(h.monitor, nullptr);
  write_file(h.main, "a = 2\n");
  h.settle();  // the window is open with the save in it
  for (int i = 0; i < 20; ++i) write_file(h.folder / ("busy-" + std::to_string(i)), "x");
  h.monitor->shutdown();
  EXPECT_TRUE(h.proxy->posts().empty());
}

}  // namespace
}  // namespace vozizu::config
