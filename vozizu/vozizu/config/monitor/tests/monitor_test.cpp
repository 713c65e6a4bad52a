// The configuration watcher over a fake file watcher and a clock moved by hand: the 10 ms window, which
// events count, path equality, the watched list and folders, errors, shutdown and the hash of the list.

#include "vozizu/config/monitor/monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/monitor/tests/monitor_test_support.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/base/quoted.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/monitor/sip_hash.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::config {
namespace {

using platform::FileEventKind;
using platform::FileWatchError;
using platform::ModifyKind;
using testing::file_event;
using Paths = std::vector<std::filesystem::path>;

// On failure it records the failing path and returns the input unchanged, so the harness can still
// be built and the test goes on to report more.
std::filesystem::path canonical_of(const std::filesystem::path& path) {
  std::optional<std::filesystem::path> result = platform::canonical_path(path);
  EXPECT_TRUE(result.has_value()) << platform::path_text(path);
  return result.value_or(path);
}

// The Debug record the monitor is expected to log under its own target, for comparison with
// captured records.
log::CapturedRecord monitor_debug(std::string text) {
  return {log::Level::Debug, std::string(kMonitorTarget), std::move(text)};
}

// A folder with a main file, an import in a subfolder and a sibling of the main file, and a monitor
// over them fed by a fake watcher.
struct Harness {
  vozizu::TempFolder folder;
  // Paths are canonicalised because the monitor matches event paths exactly; another spelling of
  // the same file does not match, as the event table shows.
  std::filesystem::path main = canonical_of(folder.write("vozizu.toml", "a = 1\n"));
  std::filesystem::path import = canonical_of(folder.write("sub/import.toml", "b = 1\n"));
  std::filesystem::path sibling = canonical_of(folder.write("other.toml", "c = 1\n"));
  testing::FakeMonitorClock clock;
  std::shared_ptr<testing::RecordingProxy> proxy = std::make_shared<testing::RecordingProxy>();
  std::shared_ptr<testing::FakeWatcherState> watcher = std::make_shared<testing::FakeWatcherState>();
  // Declared last, so it is destroyed first, while the clock, proxy and watcher state it uses are
  // still alive.
  std::unique_ptr<ConfigMonitor> monitor;

  // Starts the monitor and waits until its thread is idle (its folders are watched by then).
  void start(Paths paths) {
    monitor = ConfigMonitor::create(std::move(paths), proxy, services());
    ASSERT_NE(monitor, nullptr);
    // A first wait with no deadline means the thread has set up its folders and has no window
    // open.
    EXPECT_EQ(clock.await_wait_after(0), std::nullopt);
  }
  // The sibling lies in the main file's folder but is not watched, so its events reach the monitor
  // without counting.
  void start() { start({main, import}); }

  // Each call makes a new factory, but all of them share the one watcher state the test inspects.
  MonitorServices services() { return MonitorServices{&clock, testing::fake_watcher_factory(watcher)}; }

  // Sends the item and waits until the thread has handled it; the deadline it then waits for.
  std::optional<MonitorClock::TimePoint> feed(platform::FileWatchItem item) {
    // The mark is taken before the send. A wait starts only with the channel empty, so a wait
    // counted past the mark comes after the item was taken.
    const std::size_t mark = clock.waits();
    watcher->send(std::move(item));
    return clock.await_wait_after(mark);
  }

  // Lets the open window run out and waits until the thread is idle again.
  void close_window() {
    const std::size_t mark = clock.waits();
    // Moving on by one whole window reaches any deadline opened at or before now. The next wait,
    // with no deadline, shows the window was handled.
    clock.advance(kMonitorWindow);
    EXPECT_EQ(clock.await_wait_after(mark), std::nullopt);
  }
};

TEST(ConfigMonitor, WindowOpensAtTheFirstItemAndIsNeverExtended) {
  Harness h;
  h.start();
  // The fake clock starts at a zero time point, so a window opened at once ends one window length
  // later.
  const MonitorClock::TimePoint deadline = h.clock.start() + kMonitorWindow;
  // Even an event on an unwatched sibling opens the window, though it cannot post by itself.
  EXPECT_EQ(h.feed(file_event(FileEventKind::Modify, {h.sibling})), deadline);
  h.clock.advance(std::chrono::milliseconds(9));
  // At 9 ms the deadline from the first item is kept, not moved to 19 ms.
  EXPECT_EQ(h.feed(file_event(FileEventKind::Modify, {h.main}, ModifyKind::Data)), deadline);
  EXPECT_EQ(h.feed(file_event(FileEventKind::Modify, {h.import}, ModifyKind::Data)), deadline);
  EXPECT_TRUE(h.proxy->posts().empty());

  const std::size_t mark = h.clock.waits();
  // This step brings time to exactly 10 ms, which reaches the deadline, so the thread closes the
  // window.
  h.clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(h.clock.await_wait_after(mark), std::nullopt);
  // Saves of both the main file and its import in one window give a single post, of the main file.
  EXPECT_EQ(h.proxy->posts(), Paths{h.main});

  // A second save 50 ms later is a window of its own; a failed post does not stop the thread.
  h.proxy->stop_accepting();
  h.clock.advance(std::chrono::milliseconds(40));
  EXPECT_EQ(h.feed(file_event(FileEventKind::Modify, {h.main})), h.clock.now() + kMonitorWindow);
  h.close_window();
  EXPECT_EQ(h.feed(file_event(FileEventKind::Create, {h.main})), h.clock.now() + kMonitorWindow);
  h.close_window();
  // All three posts are recorded, although the proxy refused the last two, so a refused post did
  // not end the thread.
  EXPECT_EQ(h.proxy->posts(), (Paths{h.main, h.main, h.main}));
  h.monitor->shutdown();
  // The hash of the start list stays readable after shutdown.
  EXPECT_EQ(h.monitor->watched_hash(), ConfigMonitor::hash_paths(Paths{h.main, h.import}));
}

TEST(ConfigMonitor, WhichEventsPostAReload) {
  struct Case {
    const char* name;
    FileEventKind kind;
    ModifyKind modify;
    // The event's paths, from the main file, the import and the sibling.
    std::function<Paths(const Harness&)> paths;
    bool posts;
  };
  const auto main = [](const Harness& h) { return Paths{h.main}; };
  const Case cases[] = {
      {"create", FileEventKind::Create, ModifyKind::Any, main, true},
      {"modify data", FileEventKind::Modify, ModifyKind::Data, main, true},
      {"modify metadata", FileEventKind::Modify, ModifyKind::Metadata, main, true},
      {"any", FileEventKind::Any, ModifyKind::Any, main, true},
      {"other", FileEventKind::Other, ModifyKind::Any, main, true},
      {"renamed onto the file", FileEventKind::Modify, ModifyKind::RenameTo, main, true},
      {"rename of unknown side", FileEventKind::Modify, ModifyKind::RenameAny, main, true},
      {"renamed away", FileEventKind::Modify, ModifyKind::RenameFrom, main, false},
      {"both names", FileEventKind::Modify, ModifyKind::RenameBoth, main, false},
      {"access", FileEventKind::Access, ModifyKind::Any, main, false},
      {"only deleted", FileEventKind::Remove, ModifyKind::Any, main, false},
      {"an import posts the main file", FileEventKind::Modify, ModifyKind::Data,
       [](const Harness& h) { return Paths{h.import}; }, true},
      {"a sibling", FileEventKind::Modify, ModifyKind::Data, [](const Harness& h) { return Paths{h.sibling}; }, false},
      {"the folder itself", FileEventKind::Modify, ModifyKind::Data,
       [](const Harness& h) { return Paths{h.main.parent_path()}; }, false},
      {"another spelling is not equal", FileEventKind::Modify, ModifyKind::Data,
       [](const Harness& h) { return Paths{h.main.parent_path() / "." / h.main.filename()}; }, false},
      {"one of several paths", FileEventKind::Modify, ModifyKind::Data,
       [](const Harness& h) {
         // Only one of the event's paths needs to be watched for the event to post.
         return Paths{h.sibling, h.import};
       },
       true},
      {"no paths", FileEventKind::Any, ModifyKind::Any, [](const Harness&) { return Paths{}; }, false},
  };
  // Each case gets a fresh harness, so a window or post from one case cannot carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.start();
    platform::FileEvent event = file_event(c.kind, c.paths(h), c.modify);
    // Giving Other events an info other than "shutdown" keeps this case from ending the thread, as
    // the shutdown test below does.
    if (c.kind == FileEventKind::Other) event.info = "not a shutdown";
    h.feed(event);
    h.close_window();
    EXPECT_EQ(h.proxy->posts(), c.posts ? Paths{h.main} : Paths{});
  }
}

TEST(ConfigMonitor, WatcherErrorsAreLoggedAndOpenTheWindow) {
  Harness h;
  log::ScopedCapture capture(log::Level::Debug);
  h.start();
  const FileWatchError error{"lost track", {h.main.parent_path()}};
  // The error alone opens the window at 0 ms, giving a 10 ms deadline.
  EXPECT_EQ(h.feed(error), h.clock.start() + kMonitorWindow);
  h.clock.advance(std::chrono::milliseconds(5));
  // At 5 ms the save joins the window the error opened, so its deadline is still 10 ms.
  EXPECT_EQ(h.feed(file_event(FileEventKind::Modify, {h.main})), h.clock.start() + kMonitorWindow);
  h.clock.advance(std::chrono::milliseconds(4));
  // Time is 9 ms before this step and 19 ms after it, past the deadline.
  h.close_window();
  EXPECT_EQ(h.proxy->posts(), Paths{h.main});
  h.monitor->shutdown();
  // The error is logged exactly once, at Debug level, with the error's debug text.
  EXPECT_EQ(capture.records(),
            std::vector<log::CapturedRecord>{monitor_debug("Config watcher errors: " + platform::debug_text(error))});
}

TEST(ConfigMonitor, ShutdownDropsPendingEvents) {
  Harness h;
  log::ScopedCapture capture(log::Level::Debug);
  h.start();
  h.feed(file_event(FileEventKind::Modify, {h.main}));  // the window is open
  // The open window is dropped, not flushed, so no reload is posted.
  h.monitor->shutdown();
  EXPECT_TRUE(h.proxy->posts().empty());
  {
    std::lock_guard lock(h.watcher->mutex);
    EXPECT_TRUE(h.watcher->destroyed);  // the thread owned it
  }
  h.monitor->shutdown();  // a second time does nothing
  h.monitor.reset();
  // Neither the shutdown nor the destruction after it logs anything.
  EXPECT_TRUE(capture.records().empty());
}

TEST(ConfigMonitor, ShutdownEventFromTheChannelEndsTheThread) {
  Harness h;
  h.start();
  h.feed(file_event(FileEventKind::Modify, {h.main}));
  platform::FileEvent shutdown = file_event(FileEventKind::Other, {});
  shutdown.info = "shutdown";
  // The shutdown event is sent behind the still open window, and the window never posts.
  h.watcher->send(shutdown);
  h.monitor.reset();  // the shutdown's own send finds the thread gone
  EXPECT_TRUE(h.proxy->posts().empty());
}

TEST(ConfigMonitor, ClosedChannelEndsTheThread) {
  Harness h;
  log::ScopedCapture capture(log::Level::Debug);
  auto [sender, receiver] = make_monitor_channel(h.clock);
  // The thread state is built by hand, so watch_thread runs on the test's own thread.
  ConfigMonitor::ThreadState state{std::make_unique<testing::FakeWatcher>(h.watcher), std::move(receiver), h.proxy,
                                   Paths{h.main}};
  sender.send(file_event(FileEventKind::Modify, {h.main}));
  { [[maybe_unused]] const MonitorSender dropped = std::move(sender); }
  ConfigMonitor::watch_thread(std::move(state));  // returns once the queue is empty
  // The queued save opened a window, but Closed ended the thread before it could post.
  EXPECT_TRUE(h.proxy->posts().empty());
  EXPECT_EQ(capture.records(),
            std::vector<log::CapturedRecord>{monitor_debug(
                "Config watcher channel dropped unexpectedly: channel is empty and sending half is closed")});
}

TEST(ConfigMonitor, ChannelTakesAQueuedItemAfterTheDeadline) {
  testing::FakeMonitorClock clock;
  auto [sender, receiver] = make_monitor_channel(clock);
  const MonitorClock::TimePoint deadline = clock.start() + kMonitorWindow;
  sender.send(file_event(FileEventKind::Create, {}));
  clock.advance(kMonitorWindow * 2);
  // The clock is at 20 ms, past the deadline, yet the queued item is still returned, because the
  // receiver looks at the queue first.
  EXPECT_EQ(receiver.recv_until(deadline).status, MonitorRecvStatus::Item);
  EXPECT_EQ(receiver.recv_until(deadline).status, MonitorRecvStatus::Timeout);
  // The send succeeds because the receiver still exists; only a missing receiver makes a send
  // fail.
  EXPECT_TRUE(sender.send(file_event(FileEventKind::Create, {})));
  { [[maybe_unused]] const MonitorSender dropped = std::move(sender); }
  EXPECT_EQ(receiver.recv().status, MonitorRecvStatus::Item);  // what was sent before the close is kept
  EXPECT_EQ(receiver.recv().status, MonitorRecvStatus::Closed);
}

TEST(ConfigMonitor, WatchedListAndFolders) {
  Harness h;
  const std::filesystem::path spelled = h.folder.path() / "sub" / ".." / "vozizu.toml";
  const std::filesystem::path missing = h.folder.path() / "missing.toml";
  const std::filesystem::path folder_path = h.folder.path() / "sub";
  const std::filesystem::path far = canonical_of(h.folder.write("far/away/far.toml", ""));
  // Spellings become canonical and missing files and folders drop out, while order and duplicates
  // are kept.
  EXPECT_EQ(ConfigMonitor::watched_paths({spelled, missing, folder_path, h.import, h.main, far}),
            (Paths{h.main, h.import, h.main, far}));

  log::ScopedCapture capture(log::Level::Debug);
  h.watcher->refused_folders = {far.parent_path()};
  h.start({spelled, missing, h.import, h.main, far});
  // An event on the refused folder's file still opens the window and posts, since the fake
  // delivers it anyway.
  EXPECT_EQ(h.feed(file_event(FileEventKind::Modify, {far})), h.clock.start() + kMonitorWindow);
  h.close_window();
  // The posted path is the first watched one: the main file's canonical spelling.
  EXPECT_EQ(h.proxy->posts(), Paths{h.main});
  h.monitor->shutdown();
  {
    std::lock_guard lock(h.watcher->mutex);
    Paths folders = {h.main.parent_path(), h.import.parent_path()};
    std::sort(folders.begin(), folders.end());
    // The recorded calls equal the sorted folder list. So the main file's folder was watched once,
    // although it is listed twice, and the refused folder was never recorded.
    EXPECT_EQ(h.watcher->watched_folders, folders);
  }
  EXPECT_EQ(capture.records(), std::vector<log::CapturedRecord>{monitor_debug(
                                   "Unable to watch config directory " +
                                   vozizu::quoted(platform::path_text(far.parent_path())) + ": refused")});
}

TEST(ConfigMonitor, LinkedMainFileWatchesBothAndPostsTheLink) {
  Harness h;
  const std::filesystem::path link = h.folder.path() / "linked.toml";
  std::error_code error;
  std::filesystem::create_symlink(h.import, link, error);
  if (error) GTEST_SKIP() << "symbolic links cannot be made here";
  // The link is spelled from the canonical folder, because canonicalising the link itself would
  // resolve it to its target.
  const std::filesystem::path link_spelling = canonical_of(h.folder.path()) / "linked.toml";
  // Both the link and its target are watched, the link first.
  EXPECT_EQ(ConfigMonitor::watched_paths({link_spelling}), (Paths{link_spelling, h.import}));
  h.start({link_spelling});
  h.feed(file_event(FileEventKind::Modify, {h.import}));
  h.close_window();
  // A change to the target posts the link's path, the one the caller gave.
  EXPECT_EQ(h.proxy->posts(), Paths{link_spelling});
  h.monitor->shutdown();
  std::lock_guard lock(h.watcher->mutex);
  EXPECT_EQ(h.watcher->watched_folders, (Paths{h.main.parent_path(), h.import.parent_path()}));
}

TEST(ConfigMonitor, CreationWithoutAMonitor) {
  Harness h;
  log::ScopedCapture capture(log::Level::Debug);
  EXPECT_EQ(ConfigMonitor::create({}, h.proxy, h.services()), nullptr);
  // With an empty list the factory is never called, so no sink was handed over.
  EXPECT_TRUE(h.watcher->sink == nullptr);  // no watcher was made

  MonitorServices failing{&h.clock, [](platform::FileWatchSink) -> Result<std::unique_ptr<platform::FileWatcher>> {
                            return make_error("no watches left");
                          }};
  EXPECT_EQ(ConfigMonitor::create({h.main}, h.proxy, failing), nullptr);
  const std::vector<log::CapturedRecord> expected = {
      {log::Level::Error, std::string(kMonitorTarget), "Unable to watch config file: no watches left"}};
  EXPECT_EQ(capture.records(), expected);

  // Only missing files: a monitor that watches nothing and never posts.
  h.start({h.folder.path() / "missing.toml"});
  h.monitor->shutdown();
  // Missing files leave no folder to watch, yet a monitor is still returned.
  EXPECT_TRUE(h.watcher->watched_folders.empty());
}

TEST(ConfigMonitor, HashOfThePathList) {
  const std::filesystem::path a = platform::path_from_text("/cfg/a.toml");
  const std::filesystem::path b = platform::path_from_text("/cfg/b.toml");
  const std::filesystem::path c = platform::path_from_text("/other/c.toml");
  const auto hash = [](const Paths& paths) { return ConfigMonitor::hash_paths(paths); };
  EXPECT_TRUE(hash({}).has_value());
  // Order does not change the hash.
  EXPECT_EQ(hash({a, b, c}), hash({c, a, b}));
  EXPECT_NE(hash({a, b}), hash({a, b, b}));  // a path listed twice counts twice
  EXPECT_NE(hash({a, b}), hash({a, c}));
  // The same characters split differently over components give a different hash.
  EXPECT_NE(hash({a}), hash({platform::path_from_text("/cfga.toml")}));
  EXPECT_EQ(hash({platform::path_from_text("/cfg//a.toml")}), hash({a}));  // paths compare by components

  Paths many(kMaxHashedPaths, a);
  EXPECT_TRUE(hash(many).has_value());
  many.push_back(a);
  // One path over the limit leaves no hash, while the limit itself still hashes.
  EXPECT_FALSE(hash(many).has_value());
}

TEST(ConfigMonitor, RestartRule) {
  Harness h;
  h.start({h.main, h.import});
  struct Case {
    const char* name;
    Paths paths;
    bool restart;
  };
  const Case cases[] = {
      {"same list", {h.main, h.import}, false},
      {"other order", {h.import, h.main}, false},
      {"an import added", {h.main, h.import, h.sibling}, true},
      {"spelled otherwise", {h.main.parent_path() / "." / "vozizu.toml", h.import}, true},
      {"too long to hash", Paths(kMaxHashedPaths + 1, h.main), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The new list is compared by its hash: order is ignored, but any difference in spelling or
    // count asks for a restart. An unhashable list always asks for one.
    EXPECT_EQ(h.monitor->needs_restart(c.paths), c.restart);
  }
  h.monitor->shutdown();

  // A monitor over an unhashable list restarts on every reload.
  Harness unhashed;
  unhashed.start(Paths(kMaxHashedPaths + 1, unhashed.folder.path() / "missing.toml"));
  EXPECT_FALSE(unhashed.monitor->watched_hash().has_value());
  // Without a watched hash no comparison is possible, so any list asks for a restart.
  EXPECT_TRUE(unhashed.monitor->needs_restart(Paths{unhashed.main}));
}

TEST(SipHash, PublishedVectorsAndPieces) {
  // SipHash-2-4 with the key 00 01 .. 0f over the messages 00 01 .. (n-1).
  const std::uint64_t key0 = 0x0706050403020100ULL;
  const std::uint64_t key1 = 0x0f0e0d0c0b0a0908ULL;
  std::array<std::byte, 15> message{};
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::byte>(i);
  const struct {
    std::size_t length;
    std::uint64_t hash;
  } vectors[] = {
      {0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL},  {2, 0x0d6c8009d9a94f5aULL},
      {3, 0x85676696d7fb7e2dULL}, {15, 0xa129ca6149be45e5ULL},
  };
  for (const auto& vector : vectors) {
    SCOPED_TRACE(vector.length);
    SipHasher24 whole(key0, key1);
    whole.write(std::span(message).first(vector.length));
    EXPECT_EQ(whole.finish(), vector.hash);
    SipHasher24 pieces(key0, key1);
    // Writing one byte at a time must match a single write, so the hasher carries partial words
    // over between calls.
    for (std::size_t i = 0; i < vector.length; ++i) pieces.write(std::span(message).subspan(i, 1));
    EXPECT_EQ(pieces.finish(), vector.hash);
  }
  // The watcher's variant differs from it and depends on the key.
  SipHasher13 watcher_hash(key0, key1);
  watcher_hash.write(message);
  SipHasher13 zero_key(0, 0);
  zero_key.write(message);
  EXPECT_NE(watcher_hash.finish(), 0xa129ca6149be45e5ULL);
  // Changing the key changes the result for the same message.
  EXPECT_NE(watcher_hash.finish(), zero_key.finish());
}

}  // namespace
}  // namespace vozizu::config
