// The Linux stand-in's exit watch: a detached waiter thread blocked in waitpid(). The thread shares a
// small state with the watch; the callback runs under the state's mutex only while the watch is still
// there, so destroying the watch (which takes the mutex and clears the callback) waits for a running
// callback and prevents a later one. The thread itself ends when the child does, and reaps it.

#include "vozizu/platform/exit_watch.h"

#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "linux/child_process.h"
#include "linux/errno_text.h"
#include "vozizu/platform/thread_name.h"

namespace vozizu::platform {

struct ExitWatch::Impl {
  struct Shared {
    std::mutex mutex;
    ExitCallback on_exit;  // empty once run or once the watch is gone
  };
  std::shared_ptr<Shared> shared;
};

ExitWatch::ExitWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ExitWatch::~ExitWatch() {
  ExitCallback dropped;  // released outside the mutex
  std::lock_guard lock(impl_->shared->mutex);
  dropped = std::move(impl_->shared->on_exit);
  impl_->shared->on_exit = nullptr;
}

Result<std::unique_ptr<ExitWatch>> ExitWatch::start(std::shared_ptr<ChildProcess> child, ExitCallback on_exit) {
  auto impl = std::make_unique<Impl>();
  impl->shared = std::make_shared<Impl::Shared>();
  impl->shared->on_exit = std::move(on_exit);
  try {
    std::thread([shared = impl->shared, child = std::move(child)] {
      set_current_thread_name("child exit wait");
      int status = 0;
      pid_t got;
      do {
        got = ::waitpid(child->pid(), &status, 0);
      } while (got < 0 && errno == EINTR);
      std::optional<std::uint32_t> code;
      if (got == child->pid()) {
        if (WIFEXITED(status)) {
          code = static_cast<std::uint32_t>(WEXITSTATUS(status));
        } else if (WIFSIGNALED(status)) {
          code = 128u + static_cast<std::uint32_t>(WTERMSIG(status));
        }
      }
      ExitCallback callback;
      std::lock_guard lock(shared->mutex);
      if (shared->on_exit) {
        shared->on_exit(code);
        callback = std::move(shared->on_exit);  // released after the mutex (declared before the lock)
        shared->on_exit = nullptr;
      }
    }).detach();
  } catch (const std::system_error& error) {
    return make_error(errno_text(error.code().value()));
  }
  return std::make_unique<ExitWatch>(std::move(impl));
}

}  // namespace vozizu::platform
