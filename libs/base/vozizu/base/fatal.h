#pragma once
// The process's fatal-error handler: for internal errors the program cannot recover from (a thread
// that cannot be started, an environment that cannot be set). It logs the message at error level,
// writes it to standard error (a logger may not be installed yet) and aborts the process.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "vozizu/base/log.h"

namespace vozizu {

[[noreturn]] inline void fatal(std::string_view message) {
  log::error("vozizu::fatal", "{}", message);
  std::fprintf(stderr, "fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace vozizu
