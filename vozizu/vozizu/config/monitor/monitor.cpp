/*
 * Runs the configuration watcher. `create` hashes the paths as given, resolves the watched list,
 * opens the channel and the platform watcher, and starts the thread that owns both. The watcher's
 * callback and the monitor each hold a sender of one channel, so the thread reads file events,
 * watcher errors and the shutdown event as one stream. `shutdown`, also run by the destructor,
 * stops and joins the thread.
 */
#include "vozizu/config/monitor/monitor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <string>
#include <utility>
#include <variant>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/config/monitor/sip_hash.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/platform/named_thread.h"

namespace vozizu::config {

namespace {

using platform::FileEvent;
using platform::FileEventKind;
using platform::ModifyKind;

std::string quoted_path(const std::filesystem::path& path) { return vozizu::quoted(platform::path_text(path)); }

// Kind other alone is not enough, because file events of that kind are kept as changes; the info
// text must match as well.
bool is_shutdown(const FileEvent& event) {
  return event.kind == FileEventKind::Other && event.info && *event.info == kMonitorShutdownInfo;
}

// Whether the event can stand for a change of a watched file's content.
bool keeps(const FileEvent& event) {
  switch (event.kind) {
    case FileEventKind::Any:
    case FileEventKind::Create:
    case FileEventKind::Other: return true;
    case FileEventKind::Modify: return event.modify != ModifyKind::RenameFrom && event.modify != ModifyKind::RenameBoth;
    case FileEventKind::Access:
    case FileEventKind::Remove: return false;
  }
  return false;
}

bool names_watched_file(const std::vector<FileEvent>& events, const std::vector<std::filesystem::path>& watched) {
  for (const FileEvent& event : events) {
    for (const std::filesystem::path& path : event.paths) {
      if (std::find(watched.begin(), watched.end(), path) != watched.end()) return true;
    }
  }
  return false;
}

void watch_folders(platform::FileWatcher& watcher, const std::vector<std::filesystem::path>& watched) {
  std::vector<std::filesystem::path> folders;
  folders.reserve(watched.size());
  for (const std::filesystem::path& path : watched) folders.push_back(path.parent_path());
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::filesystem::path& folder : folders) {
    const Result<void> watching = watcher.watch(folder);
    // A folder that cannot be watched is only logged at debug level; the other folders are still
    // watched and creation does not fail.
    if (!watching) {
      log::debug(kMonitorTarget, "Unable to watch config directory {}: {}", quoted_path(folder),
                 watching.error().message);
    }
  }
}

}  // namespace

struct ConfigMonitor::Running {
  MonitorSender shutdown_sender;
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> failed;  // set when the thread's body ended by an exception
};

ConfigMonitor::ConfigMonitor(std::optional<std::uint64_t> watched_hash, std::unique_ptr<Running> running)
    : watched_hash_(watched_hash), running_(std::move(running)) {}

ConfigMonitor::~ConfigMonitor() { shutdown(); }

std::vector<std::filesystem::path> ConfigMonitor::watched_paths(std::vector<std::filesystem::path> paths) {
  std::erase_if(paths, [](const std::filesystem::path& path) { return !platform::regular_file_exists(path); });
  const std::size_t given = paths.size();
  // Only the first `given` entries are visited, so appended link targets are not resolved again.
  // Example: with link.toml pointing at real/a.toml, the result is [link.toml, /abs/real/a.toml].
  // A path with no canonical form stays as written.
  for (std::size_t i = 0; i < given; ++i) {
    std::optional<std::filesystem::path> canonical = platform::canonical_path(paths[i]);
    if (!canonical) continue;
    if (platform::is_symbolic_link(paths[i])) {
      paths.push_back(std::move(*canonical));
    } else {
      paths[i] = std::move(*canonical);
    }
  }
  return paths;
}

std::unique_ptr<ConfigMonitor> ConfigMonitor::create(std::vector<std::filesystem::path> paths,
                                                     std::shared_ptr<MonitorEventProxy> proxy,
                                                     MonitorServices services) {
  if (paths.empty()) return nullptr;
  // The hash is taken before `watched_paths` rewrites the list, so `needs_restart` compares
  // configured lists, not resolved ones.
  const std::optional<std::uint64_t> watched_hash = hash_paths(paths);
  std::vector<std::filesystem::path> watched = watched_paths(std::move(paths));

  auto [sender, receiver] = make_monitor_channel(*services.clock);
  Result<std::unique_ptr<platform::FileWatcher>> watcher = services.create_watcher(
      [watcher_sender = sender](platform::FileWatchItem item) { watcher_sender.send(std::move(item)); });
  if (!watcher) {
    log::error(kMonitorTarget, "Unable to watch config file: {}", watcher.error().message);
    return nullptr;
  }

  auto running = std::make_unique<Running>(Running{std::move(sender), {}, std::make_shared<std::atomic<bool>>(false)});
  ThreadState state{std::move(watcher).value(), std::move(receiver), std::move(proxy), std::move(watched)};
  running->thread =
      platform::start_named_thread("config watcher", [state = std::move(state), failed = running->failed]() mutable {
        // The exception is caught so it cannot leave the thread and terminate the process; only
        // the fact is kept in `failed`, which `shutdown` logs.
        try {
          watch_thread(std::move(state));
        } catch (...) {
          failed->store(true);
        }
      });
  return std::unique_ptr<ConfigMonitor>(new ConfigMonitor(watched_hash, std::move(running)));
}

void ConfigMonitor::watch_thread(ThreadState state) {
  watch_folders(*state.watcher, state.watched);
  MonitorClock& clock = state.receiver.clock();
  std::vector<FileEvent> pending;
  // A set `deadline` means a window is open: the first item sets it, and handling the timeout
  // clears it.
  std::optional<MonitorClock::TimePoint> deadline;
  for (;;) {
    MonitorReceived received = deadline ? state.receiver.recv_until(*deadline) : state.receiver.recv();
    switch (received.status) {
      case MonitorRecvStatus::Closed:
        log::debug(kMonitorTarget, "Config watcher channel dropped unexpectedly: {}", kMonitorChannelClosed);
        return;
      case MonitorRecvStatus::Timeout: {
        // Pending events are taken out before posting, so the next window starts empty. Example:
        // edits at 0 ms and 4 ms fall in the window ending at 10 ms and post one reload, while an
        // edit at 12 ms opens the next window.
        const std::vector<FileEvent> window = std::exchange(pending, {});
        deadline.reset();
        if (names_watched_file(window, state.watched)) {
          // Fails only when the event loop has ended; nothing to do then.
          static_cast<void>(state.proxy->post_config_reload(state.watched.front()));
        }
        continue;
      }
      case MonitorRecvStatus::Item: break;
    }
    if (!deadline) deadline = clock.now() + kMonitorWindow;
    if (const auto* error = std::get_if<platform::FileWatchError>(&*received.item)) {
      log::debug(kMonitorTarget, "Config watcher errors: {}", platform::debug_text(*error));
      continue;
    }
    FileEvent& event = std::get<FileEvent>(*received.item);
    if (is_shutdown(event)) return;
    if (keeps(event)) pending.push_back(std::move(event));
  }
}

std::optional<std::uint64_t> ConfigMonitor::hash_paths(std::span<const std::filesystem::path> paths) {
  if (paths.size() > kMaxHashedPaths) return std::nullopt;
  // A fixed table: hashing allocates nothing.
  std::array<const std::filesystem::path*, kMaxHashedPaths> sorted{};
  for (std::size_t i = 0; i < paths.size(); ++i) sorted[i] = &paths[i];
  // Path order compares component by component.
  std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(paths.size()),
            [](const std::filesystem::path* a, const std::filesystem::path* b) { return a->compare(*b) < 0; });
  SipHasher13 hasher(0, 0);
  const auto write_count = [&hasher](std::uint64_t count) {
    std::array<std::byte, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(count >> (8 * i));
    hasher.write(bytes);
  };
  // Lengths go in before contents, and the path count goes first, so different splits of the same
  // bytes hash apart.
  write_count(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Component by component, as paths compare: "a//b" and "a/b" are one path.
    for (const std::filesystem::path& component : *sorted[i]) {
      // `native()` is the platform's own string type, so the length written counts its code units
      // while the bytes written cover all of them.
      const auto& text = component.native();
      write_count(text.size());
      hasher.write(std::as_bytes(std::span(text.data(), text.size())));
    }
    // This end marker keeps path boundaries: ["a/b","c"] and ["a","b/c"] have the same components
    // in the same order and differ only in where each path ends.
    write_count(~std::uint64_t{0});  // end of one path
  }
  return hasher.finish();
}

bool ConfigMonitor::needs_restart(std::span<const std::filesystem::path> new_paths) const {
  const std::optional<std::uint64_t> new_hash = hash_paths(new_paths);
  // A missing hash on either side, as with more than 1024 paths, asks for a restart even when the
  // two lists are the same.
  return !new_hash || !watched_hash_ || *new_hash != *watched_hash_;
}

void ConfigMonitor::shutdown() {
  if (!running_) return;
  FileEvent shutdown_event;
  shutdown_event.kind = FileEventKind::Other;
  shutdown_event.info = std::string(kMonitorShutdownInfo);
  // Fails only when the thread has already ended.
  static_cast<void>(running_->shutdown_sender.send(std::move(shutdown_event)));
  // The join must follow the send, because the thread may be blocked in an unbounded receive until
  // an item arrives.
  running_->thread.join();
  if (running_->failed->load()) {
    log::warn(kMonitorTarget, "config monitor shutdown failed: {}", "Any { .. }");
  }
  // Once `running_` is reset, the destructor's later call returns at once.
  running_.reset();
}

}  // namespace vozizu::config
