#pragma once
// Calls back once when a child process has ended.
//
// Windows: a thread-pool wait on the process handle (RegisterWaitForSingleObject) whose callback reads
// the exit code with GetExitCodeProcess. Linux stand-in: a waiter thread blocked in waitpid; a child
// killed by a signal reports 128 + the signal number, as shells do.
//
// The callback runs on a system thread with the exit code, or without one when it cannot be read,
// and is released (with everything it captured) right after it has run. A child that has already
// ended when the watch starts is reported as well. Destroying the watch guarantees that the callback
// is not running and never will: a callback already running is waited for, one that has not started
// is dropped unrun. The callback must not destroy its own watch.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "vozizu/base/result.h"
#include "vozizu/platform/console.h"

namespace vozizu::platform {

using ExitCallback = std::function<void(std::optional<std::uint32_t> exit_code)>;

class ExitWatch {
 public:
  static Result<std::unique_ptr<ExitWatch>> start(std::shared_ptr<ChildProcess> child, ExitCallback on_exit);

  ~ExitWatch();
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;

  struct Impl;
  explicit ExitWatch(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vozizu::platform
