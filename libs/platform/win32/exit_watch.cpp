// The Windows exit watch: a thread-pool wait on the child's process handle.
//
// The wait runs its callback once, on the wait thread itself (WT_EXECUTEINWAITTHREAD |
// WT_EXECUTEONLYONCE); a handle that is already signalled when the wait is registered fires at once,
// so a child that ended early is reported too. The destructor unregisters with UnregisterWaitEx and
// INVALID_HANDLE_VALUE, which returns only once a running callback has finished; the context (and the
// process handle it shares) is freed after that, never under a running callback.

#include "vozizu/platform/exit_watch.h"

#include <windows.h>

#include "win32/child_process.h"
#include "win32/system_error.h"

namespace vozizu::platform {
namespace {

struct WaitContext {
  std::shared_ptr<ChildProcess> child;
  ExitCallback on_exit;
};

void CALLBACK on_child_signalled(void* param, BOOLEAN timed_out) {
  auto* context = static_cast<WaitContext*>(param);
  if (timed_out) {
    return;  // the wait has no timeout
  }
  std::optional<std::uint32_t> code;
  DWORD exit_code = 0;
  if (GetExitCodeProcess(context->child->handle(), &exit_code)) {
    code = static_cast<std::uint32_t>(exit_code);
  }
  ExitCallback callback = std::move(context->on_exit);
  context->on_exit = nullptr;
  if (callback) {
    callback(code);
  }
}

}  // namespace

struct ExitWatch::Impl {
  HANDLE wait = nullptr;
  std::unique_ptr<WaitContext> context;
};

ExitWatch::ExitWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ExitWatch::~ExitWatch() {
  if (impl_->wait != nullptr) {
    UnregisterWaitEx(impl_->wait, INVALID_HANDLE_VALUE);
  }
}

Result<std::unique_ptr<ExitWatch>> ExitWatch::start(std::shared_ptr<ChildProcess> child, ExitCallback on_exit) {
  auto impl = std::make_unique<Impl>();
  impl->context = std::make_unique<WaitContext>(WaitContext{child, std::move(on_exit)});
  if (!RegisterWaitForSingleObject(&impl->wait, child->handle(), on_child_signalled, impl->context.get(), INFINITE,
                                   WT_EXECUTEINWAITTHREAD | WT_EXECUTEONLYONCE)) {
    impl->wait = nullptr;
    return make_error(last_error_text());
  }
  return std::make_unique<ExitWatch>(std::move(impl));
}

}  // namespace vozizu::platform
