#pragma once
// The configuration watcher: a thread ("config watcher") that watches the folders of the configuration
// files and asks the UI thread to reload when one of the files changes.
//
// Creation keeps the paths that name existing regular files (links followed) and puts each in its
// canonical spelling; a path that is itself a symbolic link stays as it is and its canonical target is
// added at the end, so both are watched. The watched list's first path is what every reload request
// carries. The thread watches the parent folder of every watched path (each folder once,
// non-recursively) through the platform's file watcher, which sends its events and errors into the
// monitor's channel.
//
// The thread gathers items in windows of 10 ms. The first item that reaches the idle thread, whatever
// it is, opens a window; later items never extend it, and an item already queued when the window ends
// is still taken. The window's kept events are then looked at once: when any of their paths equals a
// watched path (both canonical, so equality is exact), one reload request is posted. Kept are events
// of kind any, create and other, and modify events except the old name of a rename (rename from, and
// both names at once); access and remove events are dropped, so a file that is only deleted posts
// nothing, while a new file renamed onto a watched name posts a reload.
//
// Shutdown sends a shutdown event (kind other, info "shutdown") that ends the thread at once, dropping
// whatever is pending, and joins it. The thread owns the watcher, so watching stops with the thread.
//
// `hash_paths` hashes the list as it was passed in (sorted, so the order does not matter) with
// SipHash-1-3; on a reload the application restarts the monitor when the new list hashes differently.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/config/monitor/monitor_channel.h"
#include "vozizu/config/monitor/monitor_clock.h"
#include "vozizu/platform/file_watcher.h"

namespace vozizu::config {

inline constexpr std::string_view kMonitorTarget = "vozizu::config::monitor";
// How long the first item of a burst waits for the rest.
inline constexpr std::chrono::milliseconds kMonitorWindow{10};
// Longer path lists get no hash.
inline constexpr std::size_t kMaxHashedPaths = 1024;
// The info text of the shutdown event.
inline constexpr std::string_view kMonitorShutdownInfo = "shutdown";

// Where the monitor's reload requests go: the UI thread's event loop. Called from the watcher thread.
class MonitorEventProxy {
 public:
  virtual ~MonitorEventProxy() = default;
  // Posts a configuration-reload event (no window) carrying `path`. False when the event loop has ended.
  virtual bool post_config_reload(const std::filesystem::path& path) = 0;
};

using FileWatcherFactory = std::function<Result<std::unique_ptr<platform::FileWatcher>>(platform::FileWatchSink sink)>;

// What the monitor runs on: the system's clock and file watcher, unless a test supplies its own.
struct MonitorServices {
  MonitorClock* clock = &steady_monitor_clock();
  FileWatcherFactory create_watcher = platform::create_file_watcher;
};

class ConfigMonitor {
 public:
  // A running monitor over `paths`, or nothing when the list is empty or the file watcher cannot be
  // created (logged at ERROR).
  static std::unique_ptr<ConfigMonitor> create(std::vector<std::filesystem::path> paths,
                                               std::shared_ptr<MonitorEventProxy> proxy, MonitorServices services = {});

  // An order-independent hash of the list (a path listed twice counts twice); nothing for more than
  // 1024 paths. Comparable only with hashes of the same process.
  static std::optional<std::uint64_t> hash_paths(std::span<const std::filesystem::path> paths);

  // Whether a reload whose configuration lists `new_paths` needs a new monitor: when either list has no
  // hash or the hashes differ.
  bool needs_restart(std::span<const std::filesystem::path> new_paths) const;

  // Ends the thread, dropping pending events, and waits for it. Later calls do nothing.
  void shutdown();

  ~ConfigMonitor();
  ConfigMonitor(const ConfigMonitor&) = delete;
  ConfigMonitor& operator=(const ConfigMonitor&) = delete;

  std::optional<std::uint64_t> watched_hash() const { return watched_hash_; }

  // What the watcher thread owns.
  struct ThreadState {
    std::unique_ptr<platform::FileWatcher> watcher;
    MonitorReceiver receiver;
    std::shared_ptr<MonitorEventProxy> proxy;
    std::vector<std::filesystem::path> watched;
  };
  // The thread's body: runs until the shutdown event or until the channel closes.
  static void watch_thread(ThreadState state);

  // The list a monitor created from `paths` watches (existing regular files, canonical, link targets
  // appended).
  static std::vector<std::filesystem::path> watched_paths(std::vector<std::filesystem::path> paths);

 private:
  struct Running;
  ConfigMonitor(std::optional<std::uint64_t> watched_hash, std::unique_ptr<Running> running);

  std::optional<std::uint64_t> watched_hash_;
  std::unique_ptr<Running> running_;  // null once shut down
};

}  // namespace vozizu::config
