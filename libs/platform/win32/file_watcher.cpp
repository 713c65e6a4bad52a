// The Windows folder watcher: ReadDirectoryChangesW with overlapped I/O and completion routines.
//
// One thread does all the I/O. It opens every folder, issues every read and runs every completion
// routine, because completion routines run only in alertable waits of the thread that issued the read.
// The thread waits alertably on an auto-reset event; other threads never touch a folder: `watch` queues
// a request and waits for the thread's answer, and the destructor queues a stop and joins.
//
// Each folder has one read outstanding at a time. Its completion routine turns the change records into
// events (added -> create, removed -> remove, modified -> modify, old name -> rename from, new name ->
// rename to), hands them to the sink and issues the next read. A read that completes with no records
// means the system's buffer overflowed: that is reported as an error. A failed read or re-issue is
// reported as an error naming the folder, which is then no longer watched.
//
// Stopping cancels the outstanding reads and waits, alertably and for a bounded time, for their
// completion routines, which must run before the buffers they write into may be freed. A folder whose
// cancelled read never completes keeps its buffer (leaked on purpose) rather than have the system
// write into freed memory later.

#include "vozizu/platform/file_watcher.h"

#include <windows.h>

#include <cstddef>
#include <deque>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "system_error.h"
#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"
#include "vozizu/platform/named_thread.h"

namespace vozizu::platform {
namespace {

constexpr DWORD kNotifyFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;
constexpr DWORD kBufferBytes = 64 * 1024;  // the most a network folder accepts

class Win32Watcher;

// One watched folder. Owned by the watcher thread; `overlapped.hEvent` points back at it (completion
// routines leave hEvent to the caller).
struct FolderWatch {
  OVERLAPPED overlapped{};
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::filesystem::path folder;
  Win32Watcher* owner = nullptr;
  bool pending = false;  // a read is outstanding: the buffer belongs to the system
  alignas(DWORD) std::byte buffer[kBufferBytes];
};

class Win32Watcher final : public FileWatcher {
 public:
  Win32Watcher(HANDLE wake, FileWatchSink sink) : wake_(wake), sink_(std::move(sink)) {
    thread_ = start_named_thread("file watcher", [this] { run(); });
  }

  ~Win32Watcher() override {
    {
      MutexLock lock(mutex_);
      stop_requested_ = true;
    }
    ::SetEvent(wake_);
    thread_.join();
    ::CloseHandle(wake_);
  }

  Result<void> watch(const std::filesystem::path& folder) override {
    std::future<Result<void>> answer;
    {
      MutexLock lock(mutex_);
      if (ended_) return make_error("the watcher has stopped");
      requests_.push_back(Request{folder, {}});
      answer = requests_.back().answer.get_future();
    }
    ::SetEvent(wake_);
    return answer.get();
  }

 private:
  struct Request {
    std::filesystem::path folder;
    std::promise<Result<void>> answer;
  };

  void run() {
    for (;;) {
      const DWORD woken = ::WaitForSingleObjectEx(wake_, INFINITE, TRUE);
      if (woken == WAIT_IO_COMPLETION) continue;  // completion routines ran
      if (woken != WAIT_OBJECT_0) {
        sink_(FileWatchError{last_error_text(), {}});
        break;
      }
      std::deque<Request> requests;
      bool stop = false;
      {
        MutexLock lock(mutex_);
        requests.swap(requests_);
        stop = stop_requested_;
      }
      for (Request& request : requests) {
        request.answer.set_value(stop ? Result<void>(make_error("the watcher is stopping")) : start(request.folder));
      }
      if (stop) break;
    }
    stop_all();
    // Nobody waits for an answer that will never come.
    std::deque<Request> unanswered;
    {
      MutexLock lock(mutex_);
      ended_ = true;
      unanswered.swap(requests_);
    }
    for (Request& request : unanswered) request.answer.set_value(make_error("the watcher has stopped"));
  }

  Result<void> start(const std::filesystem::path& folder) {
    auto watch = std::make_unique<FolderWatch>();
    watch->folder = folder;
    watch->owner = this;
    watch->handle =
        ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watch->handle == INVALID_HANDLE_VALUE) return make_error(last_error_text());
    if (!issue_read(*watch)) {
      Error error = make_error(last_error_text());
      ::CloseHandle(watch->handle);
      return error;
    }
    folders_.push_back(std::move(watch));
    return {};
  }

  static bool issue_read(FolderWatch& watch) {
    watch.overlapped = OVERLAPPED{};
    watch.overlapped.hEvent = &watch;
    watch.pending = ::ReadDirectoryChangesW(watch.handle, watch.buffer, kBufferBytes, FALSE, kNotifyFilter, nullptr,
                                            &watch.overlapped, &Win32Watcher::on_changes) != 0;
    return watch.pending;
  }

  static void CALLBACK on_changes(DWORD error, DWORD bytes, OVERLAPPED* overlapped) {
    auto& watch = *static_cast<FolderWatch*>(overlapped->hEvent);
    watch.pending = false;
    watch.owner->handle_changes(watch, error, bytes);
  }

  void handle_changes(FolderWatch& watch, DWORD error, DWORD bytes) {
    if (stopping_ || error == ERROR_OPERATION_ABORTED) return;
    if (error != ERROR_SUCCESS) {
      sink_(FileWatchError{system_error_text(error), {watch.folder}});
      return;  // the folder is gone or unreadable: no further reads
    }
    if (bytes == 0) {
      sink_(FileWatchError{"too many changes at once: some were not reported", {watch.folder}});
    } else {
      deliver(watch, bytes);
    }
    if (!issue_read(watch)) sink_(FileWatchError{last_error_text(), {watch.folder}});
  }

  void deliver(const FolderWatch& watch, DWORD bytes) {
    for (DWORD offset = 0; offset + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
      const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(watch.buffer + offset);
      const std::wstring name(record->FileName, record->FileNameLength / sizeof(wchar_t));
      FileEvent event;
      event.paths.push_back(watch.folder / name);
      switch (record->Action) {
        case FILE_ACTION_ADDED: event.kind = FileEventKind::Create; break;
        case FILE_ACTION_REMOVED: event.kind = FileEventKind::Remove; break;
        case FILE_ACTION_MODIFIED: event.kind = FileEventKind::Modify; break;
        case FILE_ACTION_RENAMED_OLD_NAME:
          event.kind = FileEventKind::Modify;
          event.modify = ModifyKind::RenameFrom;
          break;
        case FILE_ACTION_RENAMED_NEW_NAME:
          event.kind = FileEventKind::Modify;
          event.modify = ModifyKind::RenameTo;
          break;
        default: event.kind = FileEventKind::Any; break;
      }
      sink_(std::move(event));
      if (record->NextEntryOffset == 0) break;
      offset += record->NextEntryOffset;
    }
  }

  void stop_all() {
    stopping_ = true;
    for (const auto& watch : folders_) {
      if (watch->pending) ::CancelIo(watch->handle);
    }
    // Cancelled reads complete through their routines, which need alertable waits of this thread.
    for (int round = 0; round < 100 && any_pending(); ++round) ::SleepEx(10, TRUE);
    for (auto& watch : folders_) {
      ::CloseHandle(watch->handle);
      if (watch->pending) static_cast<void>(watch.release());  // the system may still write into it
    }
    folders_.clear();
  }

  bool any_pending() const {
    for (const auto& watch : folders_) {
      if (watch->pending) return true;
    }
    return false;
  }

  const HANDLE wake_;  // auto-reset
  const FileWatchSink sink_;
  Mutex mutex_;
  std::deque<Request> requests_ VOZIZU_GUARDED_BY(mutex_);
  bool stop_requested_ VOZIZU_GUARDED_BY(mutex_) = false;
  bool ended_ VOZIZU_GUARDED_BY(mutex_) = false;  // the thread takes no more requests
  // The watcher thread's own.
  std::vector<std::unique_ptr<FolderWatch>> folders_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

Result<std::unique_ptr<FileWatcher>> create_file_watcher(FileWatchSink sink) {
  const HANDLE wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (wake == nullptr) return make_error(last_error_text());
  return std::unique_ptr<FileWatcher>(std::make_unique<Win32Watcher>(wake, std::move(sink)));
}

}  // namespace vozizu::platform
