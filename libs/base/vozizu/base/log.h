#pragma once
// The logging facade of the whole program.
//
// A record is a level, a target (a module path such as "vozizu_terminal::term") and a message. The
// message is formatted only when a sink will see it: a record above the current maximum level costs
// one relaxed atomic load and a branch. Where records go is decided by the installed `Sink`: the
// program installs its logger (file, standard output, message bar), tests install a `CaptureSink`.
// Without a sink nothing is written.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace vozizu::log {

// Ordered by verbosity: a record is enabled when its level is at most the maximum level.
enum class Level : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
std::string_view level_name(Level level);

struct Record {
  Level level;
  std::string_view target;
  std::string_view text;
};

// Receives the records that pass the maximum level. `write` may be called from any thread at once.
class Sink {
 public:
  virtual ~Sink() = default;
  // A finer filter than the level (for example by target); the default takes every record.
  virtual bool accepts(Level level, std::string_view target) const;
  virtual void write(const Record& record) = 0;
};

namespace detail {
extern std::atomic<Level> max_level;
void emit(Level level, std::string_view target, fmt::string_view format, fmt::format_args args);
}  // namespace detail

// The sink in use (nullptr: none). The caller keeps the sink alive while it is installed; installing
// waits for writes in progress on the previous sink to finish.
void set_sink(Sink* sink);
Sink* sink();

void set_max_level(Level level);
inline Level max_level() { return detail::max_level.load(std::memory_order_relaxed); }
inline bool enabled(Level level) { return level != Level::Off && level <= max_level(); }

template <typename... Args>
inline void write(Level level, std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  if (enabled(level)) [[unlikely]] {
    detail::emit(level, target, format, fmt::make_format_args(args...));
  }
}

template <typename... Args>
inline void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Error, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
inline void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Warn, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
inline void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Info, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
inline void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Debug, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
inline void trace(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Trace, target, format, std::forward<Args>(args)...);
}

}  // namespace vozizu::log
