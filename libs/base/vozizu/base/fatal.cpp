/*
 * fatal throws a FatalError carrying a description prefixed with the call's location. report_fatal
 * passes any description to the installed handler, or writes it to standard error when none is
 * installed. set_fatal_handler also installs report_termination as the terminate handler, which
 * describes the exception in flight and exits at once with kFatalExitStatus.
 */
#include "vozizu/base/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <fmt/format.h>

namespace vozizu {

namespace {

// Atomic because report_fatal may load it on several threads while set_fatal_handler stores it.
std::atomic<FatalHandler> installed_handler{nullptr};

void default_handler(std::string_view description) {
  // The precision argument bounds the write, since a string_view need not end in a null byte.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(description.size()), description.data());
  std::fflush(stderr);
}

// The terminate handler: nothing of the process may run on after the report (no destructors, no
// handlers registered with atexit).
[[noreturn]] void report_termination() {
  report_fatal(describe_current_exception());
  std::_Exit(kFatalExitStatus);
}

}  // namespace

std::string fatal_description(std::string_view message, const SourceLocation& location) {
  return fmt::format("{}:{}:{}\n{}", location.file, location.line, location.column, message);
}

void fatal(std::string_view message, SourceLocation location) {
  throw FatalError(fatal_description(message, location));
}

void set_fatal_handler(FatalHandler handler) {
  installed_handler.store(handler);
  std::set_terminate(report_termination);
}

std::string describe_current_exception() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "terminate called without an active exception";
  try {
    // Rethrowing lets the catch clauses sort the exception by type. FatalError comes first because
    // it also derives from std::exception.
    std::rethrow_exception(current);
  } catch (const FatalError& error) {
    return error.description();
  } catch (const std::exception& error) {
    return std::string("uncaught exception\n") + error.what();
  } catch (...) {
    return "uncaught exception of an unknown type";
  }
}

void report_fatal(std::string_view description) {
  const FatalHandler handler = installed_handler.load();
  (handler != nullptr ? handler : default_handler)(description);
}

}  // namespace vozizu
