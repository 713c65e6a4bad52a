// The Linux stand-in's exit watch: a detached waiter thread ("child exit wait") blocked in waitpid().
// The thread shares a small state with the watch. Once the child has ended, the thread takes the
// callback out of the state under the mutex and marks it as running, then calls it with no lock held
// and releases it; destroying the watch drops a callback not yet taken and waits, on the condition
// variable, until a running one has finished and been released. The thread ends when the child does,
// and reaps it.

#include "vozizu/platform/exit_watch.h"

#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>

#include "linux/child_process.h"
#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"
#include "vozizu/platform/named_thread.h"

namespace vozizu::platform {

struct ExitWatch::Impl {
  struct Shared {
    Mutex mutex;
    std::condition_variable callback_done;
    ExitCallback on_exit VOZIZU_GUARDED_BY(mutex);  // empty once taken by the thread or dropped by the watch
    bool calling VOZIZU_GUARDED_BY(mutex) = false;  // the thread runs the callback now
  };
  std::shared_ptr<Shared> shared;
};

namespace {

using Shared = ExitWatch::Impl::Shared;

std::optional<std::uint32_t> wait_for_exit(const ChildProcess& child) {
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(child.pid(), &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got != child.pid()) {
    return std::nullopt;
  }
  if (WIFEXITED(status)) {
    return static_cast<std::uint32_t>(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  }
  return std::nullopt;
}

// Clears `calling` when the callback is over, also when it ended by an exception.
class CallingScope {
 public:
  explicit CallingScope(Shared& shared) : shared_(shared) {}
  ~CallingScope() {
    {
      MutexLock lock(shared_.mutex);
      shared_.calling = false;
    }
    shared_.callback_done.notify_all();
  }
  CallingScope(const CallingScope&) = delete;
  CallingScope& operator=(const CallingScope&) = delete;

 private:
  Shared& shared_;
};

void report_exit(Shared& shared, std::optional<std::uint32_t> exit_code) {
  ExitCallback callback;
  {
    MutexLock lock(shared.mutex);
    callback = std::move(shared.on_exit);
    shared.on_exit = nullptr;
    if (!callback) {
      return;  // the watch is gone
    }
    shared.calling = true;
  }
  const CallingScope calling(shared);
  callback(exit_code);
  callback = nullptr;  // released before the watch learns that the callback is over
}

}  // namespace

ExitWatch::ExitWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ExitWatch::~ExitWatch() {
  ExitCallback dropped;  // released outside the mutex
  Shared& shared = *impl_->shared;
  MutexLock lock(shared.mutex);
  dropped = std::move(shared.on_exit);
  shared.on_exit = nullptr;
  while (shared.calling) {
    lock.wait(shared.callback_done);
  }
}

Result<std::unique_ptr<ExitWatch>> ExitWatch::start(std::shared_ptr<ChildProcess> child, ExitCallback on_exit) {
  auto impl = std::make_unique<Impl>();
  impl->shared = std::make_shared<Shared>();
  {
    MutexLock lock(impl->shared->mutex);
    impl->shared->on_exit = std::move(on_exit);
  }
  Result<std::thread> thread = try_start_named_thread(
      "child exit wait",
      [shared = impl->shared, child = std::move(child)] { report_exit(*shared, wait_for_exit(*child)); });
  if (!thread.ok()) {
    return thread.error();
  }
  std::move(thread).value().detach();
  return std::make_unique<ExitWatch>(std::move(impl));
}

}  // namespace vozizu::platform
