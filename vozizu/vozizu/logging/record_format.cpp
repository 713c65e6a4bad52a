/*
 * Renders one log record as text: a header of elapsed time, level and the target's leading name,
 * then the message cut at each line feed, with every continuation line indented to the header's
 * width.
 */
#include "vozizu/logging/record_format.h"

#include <fmt/format.h>

namespace vozizu::logging {

std::string_view leading_name(std::string_view target) { return target.substr(0, target.find(':')); }

std::string render_record(std::chrono::nanoseconds elapsed, log::Level level, std::string_view target,
                          std::string_view message) {
  // A clock reading before the start is clamped to zero, so neither the seconds nor the
  // nanoseconds part can print a minus sign.
  const auto nanoseconds = std::max<std::int64_t>(elapsed.count(), 0);
  const std::string header = fmt::format("[{}.{:09}s] [{:<5}] [{}] ", nanoseconds / 1'000'000'000,
                                         nanoseconds % 1'000'000'000, log::level_name(level), leading_name(target));
  const std::string indent(header.size(), ' ');
  std::string text = header;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = message.find('\n', start);
    // When no line feed is left, npos takes the rest of the message. Every piece gets its own line
    // feed, so "m\n" renders as "m\n", then the indent, then "\n".
    text.append(message.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    text += '\n';
    if (end == std::string_view::npos) {
      break;
    }
    text += indent;
    start = end + 1;
  }
  return text;
}

}  // namespace vozizu::logging
