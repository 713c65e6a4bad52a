#pragma once
// Starting the program's named threads ("PTY reader", the console pipe threads, "config watcher",
// "child exit wait").

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "vozizu/base/fatal.h"
#include "vozizu/base/result.h"
#include "vozizu/platform/thread_name.h"

namespace vozizu::platform {

// Starts `body` on a new thread that carries `name`, and returns its join handle, or the system's
// reason when it cannot start one. The body runs through the fatal-error wrapper: an unrecoverable
// error on it is reported and ends this thread only.
template <typename Body>
Result<std::thread> try_start_named_thread(std::string name, Body&& body) {
  try {
    return std::thread([name = std::move(name), body = std::forward<Body>(body)]() mutable {
      set_current_thread_name(name);
      run_guarded(body);
    });
  } catch (const std::system_error& error) {
    return make_error(error.code().message());
  }
}

// As `try_start_named_thread`, for the threads the program cannot go on without: a thread the system
// cannot start is a fatal internal error.
template <typename Body>
std::thread start_named_thread(std::string name, Body&& body) {
  Result<std::thread> thread = try_start_named_thread(std::move(name), std::forward<Body>(body));
  if (!thread.ok()) {
    fatal("thread spawn works");
  }
  return std::move(thread).value();
}

}  // namespace vozizu::platform
