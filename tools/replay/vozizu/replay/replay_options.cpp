/*
 * Turns the replay tool's arguments into a `ReplayOptions` in one pass from left to right,
 * starting from the struct's defaults. An option that takes a value uses up the argument after it.
 * Numbers are checked by `parse_number`, and "AxB" pairs by `parse_pair` on top of it. The first
 * bad argument ends parsing with an `Error`, and nothing is returned partly filled. Each
 * assignment overwrites the field, so a repeated option keeps its last value.
 */
#include "vozizu/replay/replay_options.h"

#include <charconv>
#include <limits>

#include <fmt/format.h>

namespace vozizu::replay {
namespace {

// Screen sizes and cell sizes travel as 16-bit numbers in the terminal's window-size replies.
constexpr std::size_t kMaxDimension = std::numeric_limits<std::uint16_t>::max();
// The largest history the configuration accepts.
constexpr std::size_t kMaxHistory = 100000;

// A whole decimal number from `min` to `max`: digits only, no sign, no blanks.
std::optional<std::size_t> parse_number(std::string_view text, std::size_t min, std::size_t max) {
  // The first character must be a digit, so empty text, a sign or a leading blank is refused
  // before `from_chars` sees it.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text too large for `size_t` fails with an error code, and trailing text such as "12a" leaves
  // `end` short of the end, so both are refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// "AxB" with both numbers from `min` to kMaxDimension.
std::optional<std::pair<std::size_t, std::size_t>> parse_pair(std::string_view text, std::size_t min) {
  // Splits at the first 'x': "80x24" gives "80" and "24", while "80x24x3" leaves "24x3" as the
  // second number, which `parse_number` refuses.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto first = parse_number(text.substr(0, x), min, kMaxDimension);
  const auto second = parse_number(text.substr(x + 1), min, kMaxDimension);
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

Error invalid_value(std::string_view option, std::string_view value, std::string_view expected) {
  return Error{fmt::format("invalid value '{}' for {} (expected {})", value, option, expected)};
}

}  // namespace

std::string_view usage() {
  return "usage: vozizu-replay [--size COLSxLINES] [--history N] [--cell WxH] [--chunk N] [--grid FILE] "
         "[--replies FILE] [--events FILE] [--text] RECORDING";
}

Result<ReplayOptions> parse_arguments(std::span<const std::string_view> arguments) {
  ReplayOptions options;
  bool have_recording = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--text") {
      options.print_text = true;
      continue;
    }
    // A lone "-" counts as the recording name, not an option; a second name of either kind is an
    // error.
    if (!argument.starts_with("-") || argument == "-") {
      if (have_recording) return Error{fmt::format("unexpected argument '{}'", argument)};
      options.recording = std::string(argument);
      have_recording = true;
      continue;
    }
    const bool takes_value = argument == "--size" || argument == "--history" || argument == "--cell" ||
                             argument == "--chunk" || argument == "--grid" || argument == "--replies" ||
                             argument == "--events";
    if (!takes_value) return Error{fmt::format("unknown option '{}'", argument)};
    // An option given as the last argument has nothing to take as its value.
    if (i + 1 == arguments.size()) return Error{fmt::format("missing value for {}", argument)};
    // The increment uses up the value so the loop does not read it again; a value that starts with
    // '-' (as in "--grid -x") is still taken as the value.
    const std::string_view value = arguments[++i];

    if (argument == "--size") {
      const auto size = parse_pair(value, 1);
      if (!size) return invalid_value(argument, value, "COLSxLINES, each 1 to 65535");
      options.columns = size->first;
      options.lines = size->second;
    } else if (argument == "--cell") {
      const auto cell = parse_pair(value, 0);
      if (!cell) return invalid_value(argument, value, "WxH in pixels, each 0 to 65535");
      // These casts cannot truncate, because `parse_pair` caps both numbers at 65535.
      options.cell_width = static_cast<std::uint16_t>(cell->first);
      options.cell_height = static_cast<std::uint16_t>(cell->second);
    } else if (argument == "--history") {
      const auto history = parse_number(value, 0, kMaxHistory);
      if (!history) return invalid_value(argument, value, "0 to 100000 lines");
      options.history = *history;
    } else if (argument == "--chunk") {
      const auto chunk = parse_number(value, 1, std::numeric_limits<std::size_t>::max());
      if (!chunk) return invalid_value(argument, value, "a number of bytes, at least 1");
      options.chunk = *chunk;
    } else if (value.empty()) {
      return invalid_value(argument, value, "a file name");
    } else if (argument == "--grid") {
      options.grid_file = std::string(value);
    } else if (argument == "--replies") {
      options.replies_file = std::string(value);
    } else {
      options.events_file = std::string(value);
    }
  }
  if (!have_recording) return Error{"no recording given"};
  return options;
}

}  // namespace vozizu::replay
