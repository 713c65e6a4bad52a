#include "vozizu/base/log.h"

#include <mutex>
#include <shared_mutex>

namespace vozizu::log {

namespace detail {
std::atomic<Level> max_level{Level::Off};
}  // namespace detail

namespace {
// Writers share the lock; installing a sink takes it exclusively, so a sink is never replaced while
// one of its writes is in progress.
std::shared_mutex sink_mutex;
Sink* current_sink = nullptr;
}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Off: return "OFF";
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "OFF";
}

bool Sink::accepts(Level, std::string_view) const { return true; }

void set_sink(Sink* sink) {
  std::unique_lock lock(sink_mutex);
  current_sink = sink;
}

Sink* sink() {
  std::shared_lock lock(sink_mutex);
  return current_sink;
}

void set_max_level(Level level) { detail::max_level.store(level, std::memory_order_relaxed); }

void detail::emit(Level level, std::string_view target, fmt::string_view format, fmt::format_args args) {
  std::shared_lock lock(sink_mutex);
  if (current_sink == nullptr || !current_sink->accepts(level, target)) {
    return;
  }
  const std::string text = fmt::vformat(format, args);
  current_sink->write(Record{level, target, text});
}

}  // namespace vozizu::log
