#pragma once
// Internal errors the program cannot recover from (a thread that cannot be started, an environment
// variable of its own that cannot be set).
//
// `fatal` throws a `FatalError`: the failing thread unwinds to its wrapper (`run_guarded`), releasing
// every lock it holds on the way, and only then is the error reported through the process's fatal-error
// handler. So a report that blocks (a message box waiting for the user) never blocks another thread on
// a lock the failing thread held. The wrapper ends that thread only; on the main thread the program
// ends with `kFatalExitStatus`. Every thread the program starts runs its body through the wrapper, and
// the wrapper reports any other exception that escapes a body the same way.
//
// What no wrapper can catch ends the process through std::terminate: an exception leaving a noexcept
// function, or a destructor throwing while another exception unwinds. Installing the handler also
// installs a terminate handler that reports the exception in flight the same way and ends the
// process with `kFatalExitStatus` (whichever thread it happens on: the process cannot go on).

#include <exception>
#include <string>
#include <string_view>

namespace vozizu {

inline constexpr int kFatalExitStatus = 101;

class FatalError : public std::exception {
 public:
  explicit FatalError(std::string description) : description_(std::move(description)) {}
  // "{file}:{line}:{column}\n{message}".
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  std::string description_;
};

// Where `fatal` was called. (std::source_location is not available to every compiler the builds use;
// a compiler without a column builtin reports column 0.)
#if defined(__has_builtin)
#if __has_builtin(__builtin_COLUMN)
#define VOZIZU_BUILTIN_COLUMN() __builtin_COLUMN()
#endif
#endif
#ifndef VOZIZU_BUILTIN_COLUMN
#define VOZIZU_BUILTIN_COLUMN() 0u
#endif
struct SourceLocation {
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;

  static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                          unsigned column = VOZIZU_BUILTIN_COLUMN()) noexcept {
    return {file, line, column};
  }
};

// "{file}:{line}:{column}\n{message}".
std::string fatal_description(std::string_view message, const SourceLocation& location);

[[noreturn]] void fatal(std::string_view message, SourceLocation location = SourceLocation::current());

// Reports a fatal error's description. Called on the failing thread after it has unwound; may be
// called on several threads at once.
using FatalHandler = void (*)(std::string_view description);

// Installs the process's handler (null: the default, which writes the description and a line feed to
// standard error), and the terminate handler that reports through it. Installed once, first thing at
// start-up.
void set_fatal_handler(FatalHandler handler);

// Reports through the installed handler.
void report_fatal(std::string_view description);

// The description of the exception being handled (inside a catch block, or in a terminate handler):
// a `FatalError`'s own, "uncaught exception\n{what}", or "uncaught exception of an unknown type";
// "terminate called without an active exception" when there is none.
std::string describe_current_exception();

// Runs `body`; a `FatalError` or any other exception escaping it is reported after unwinding. Returns
// whether `body` finished normally.
template <typename Body>
bool run_guarded(Body&& body) noexcept {
  std::string description;
  try {
    body();
    return true;
  } catch (...) {
    description = describe_current_exception();
  }
  report_fatal(description);
  return false;
}

// The body of the main thread: its status, or `kFatalExitStatus` after a fatal error.
template <typename Body>
int run_guarded_main(Body&& body) noexcept {
  int status = kFatalExitStatus;
  run_guarded([&] { status = body(); });
  return status;
}

}  // namespace vozizu
