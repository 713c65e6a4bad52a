#pragma once
// Starting the program's named threads ("PTY reader", the console pipe threads, "config watcher").

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "vozizu/base/fatal.h"
#include "vozizu/platform/thread_name.h"

namespace vozizu::platform {

// Starts `body` on a new thread that carries `name`, and returns its join handle. The body runs through
// the fatal-error wrapper: an unrecoverable error on it is reported and ends this thread only. A thread
// the system cannot start is a fatal internal error.
template <typename Body>
std::thread start_named_thread(std::string name, Body&& body) {
  try {
    return std::thread([name = std::move(name), body = std::forward<Body>(body)]() mutable {
      set_current_thread_name(name);
      run_guarded(body);
    });
  } catch (const std::system_error&) {
    fatal("thread spawn works");
  }
}

}  // namespace vozizu::platform
