#include "vozizu/base/fatal.h"

#include <atomic>
#include <cstdio>

#include <fmt/format.h>

namespace vozizu {

namespace {

std::atomic<FatalHandler> installed_handler{nullptr};

void default_handler(std::string_view description) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(description.size()), description.data());
  std::fflush(stderr);
}

}  // namespace

std::string fatal_description(std::string_view message, const SourceLocation& location) {
  return fmt::format("{}:{}:{}\n{}", location.file, location.line, location.column, message);
}

void fatal(std::string_view message, SourceLocation location) {
  throw FatalError(fatal_description(message, location));
}

void set_fatal_handler(FatalHandler handler) { installed_handler.store(handler); }

void report_fatal(std::string_view description) {
  const FatalHandler handler = installed_handler.load();
  (handler != nullptr ? handler : default_handler)(description);
}

}  // namespace vozizu
