// The Linux stand-in's folder watcher: one inotify instance for all folders and a thread that polls it
// together with the read end of a pipe. The destructor writes to the pipe and joins the thread, so it
// never waits for a change on disk. inotify_add_watch may be called while the thread reads, so
// `watch` registers folders directly; the map from watch descriptors to folders is shared under a
// mutex, and the sink is called outside it.
//
// Mapping: IN_CREATE -> create, IN_DELETE -> remove, IN_MODIFY -> modify (data), IN_ATTRIB -> modify
// (metadata), IN_MOVED_FROM -> rename from, IN_MOVED_TO -> rename to; the watched folder itself
// deleted or moved -> remove or rename from of the folder. A queue overflow is an error.

#include "vozizu/platform/file_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "linux/errno_text.h"
#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"
#include "vozizu/platform/named_thread.h"

namespace vozizu::platform {
namespace {

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class InotifyWatcher final : public FileWatcher {
 public:
  InotifyWatcher(int inotify_fd, int wake_read, int wake_write, FileWatchSink sink)
      : inotify_fd_(inotify_fd), wake_read_(wake_read), wake_write_(wake_write), sink_(std::move(sink)) {
    thread_ = start_named_thread("file watcher", [this] { run(); });
  }

  ~InotifyWatcher() override {
    const char byte = 0;
    while (::write(wake_write_, &byte, 1) < 0 && errno == EINTR) {}
    thread_.join();
    ::close(inotify_fd_);
    ::close(wake_read_);
    ::close(wake_write_);
  }

  Result<void> watch(const std::filesystem::path& folder) override {
    MutexLock lock(mutex_);
    const int descriptor = ::inotify_add_watch(inotify_fd_, folder.c_str(), kWatchMask);
    if (descriptor < 0) return make_error(errno_text(errno));
    folders_[descriptor] = folder;
    return {};
  }

 private:
  void run() {
    pollfd fds[2] = {{inotify_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        sink_(FileWatchError{errno_text(errno), {}});
        return;
      }
      if (fds[1].revents != 0) return;
      if (fds[0].revents != 0 && !read_events()) return;
    }
  }

  // False when the instance cannot be read any more.
  bool read_events() {
    alignas(inotify_event) char buffer[16384];
    const ssize_t length = ::read(inotify_fd_, buffer, sizeof buffer);
    if (length < 0) {
      if (errno == EINTR || errno == EAGAIN) return true;
      sink_(FileWatchError{errno_text(errno), {}});
      return false;
    }
    std::vector<FileWatchItem> items;
    {
      MutexLock lock(mutex_);
      for (std::size_t offset = 0; offset < static_cast<std::size_t>(length);) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        offset += sizeof(inotify_event) + event->len;
        translate(*event, items);
      }
    }
    for (FileWatchItem& item : items) sink_(std::move(item));
    return true;
  }

  void translate(const inotify_event& event, std::vector<FileWatchItem>& items) VOZIZU_REQUIRES(mutex_) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
      items.emplace_back(FileWatchError{"too many changes at once: some were not reported", {}});
      return;
    }
    const auto folder = folders_.find(event.wd);
    if (folder == folders_.end()) return;
    if ((event.mask & IN_IGNORED) != 0) {
      folders_.erase(folder);
      return;
    }
    const std::filesystem::path path = event.len > 0 ? folder->second / event.name : folder->second;
    const auto add = [&](FileEventKind kind, ModifyKind modify) {
      items.emplace_back(FileEvent{kind, modify, {path}, std::nullopt});
    };
    if ((event.mask & IN_CREATE) != 0) add(FileEventKind::Create, ModifyKind::Any);
    if ((event.mask & IN_MODIFY) != 0) add(FileEventKind::Modify, ModifyKind::Data);
    if ((event.mask & IN_ATTRIB) != 0) add(FileEventKind::Modify, ModifyKind::Metadata);
    if ((event.mask & (IN_MOVED_FROM | IN_MOVE_SELF)) != 0) add(FileEventKind::Modify, ModifyKind::RenameFrom);
    if ((event.mask & IN_MOVED_TO) != 0) add(FileEventKind::Modify, ModifyKind::RenameTo);
    if ((event.mask & (IN_DELETE | IN_DELETE_SELF)) != 0) add(FileEventKind::Remove, ModifyKind::Any);
  }

  const int inotify_fd_;
  const int wake_read_;
  const int wake_write_;
  const FileWatchSink sink_;
  Mutex mutex_;
  std::map<int, std::filesystem::path> folders_ VOZIZU_GUARDED_BY(mutex_);  // by watch descriptor
  std::thread thread_;
};

}  // namespace

Result<std::unique_ptr<FileWatcher>> create_file_watcher(FileWatchSink sink) {
  const int inotify_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify_fd < 0) return make_error(errno_text(errno));
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) < 0) {
    const int err = errno;
    ::close(inotify_fd);
    return make_error(errno_text(err));
  }
  return std::unique_ptr<FileWatcher>(std::make_unique<InotifyWatcher>(inotify_fd, wake[0], wake[1], std::move(sink)));
}

}  // namespace vozizu::platform
