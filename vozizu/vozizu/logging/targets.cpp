/*
 * Decides which leading target names belong to the program and splits the extra-targets value into
 * names. Both matches are exact string comparisons.
 */
#include "vozizu/logging/targets.h"

#include <array>

namespace vozizu::logging {

bool is_program_target(std::string_view leading) {
  static constexpr std::array<std::string_view, 5> kTargets = {"vozizu", "vozizu_terminal", "vozizu_config_derive",
                                                               "vozizu_log_window_config", "vozizu_window_event"};
  for (const auto target : kTargets) {
    if (leading == target) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> extra_target_list(const std::optional<std::string>& value) {
  std::vector<std::string> list;
  if (!value) {
    return list;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value->find(';', start);
    // Each ";" ends a piece and empty pieces are kept: "first;second::x;" gives "first",
    // "second::x" and "". A value with no ";" gives a single piece.
    list.push_back(value->substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      return list;
    }
    start = end + 1;
  }
}

}  // namespace vozizu::logging
