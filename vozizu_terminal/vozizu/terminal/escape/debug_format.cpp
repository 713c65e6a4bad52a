/*
 * Renders what the parser handed over as bracketed text for DEBUG records; format_osc_params
 * builds each byte from format_quoted_char.
 */
#include "vozizu/terminal/escape/debug_format.h"

#include <fmt/format.h>

namespace vozizu::terminal::escape {

std::string format_params(const vtparse::Params& params) {
  std::string text = "[";
  // With no groups the loop never runs and the result is "[]".
  for (std::size_t group = 0; group < params.group_count(); ++group) {
    if (group != 0) text += ';';
    const auto values = params.group(group);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i != 0) text += ':';
      fmt::format_to(std::back_inserter(text), "{}", values[i]);
    }
  }
  text += ']';
  return text;
}

std::string format_bytes(std::span<const std::uint8_t> bytes) { return fmt::format("[{}]", fmt::join(bytes, ", ")); }

std::string format_quoted_char(std::uint8_t byte) {
  // Backslash and quote are tested first because both are printable and would otherwise pass
  // through unescaped.
  if (byte == '\\' || byte == '\'') return fmt::format("'\\{}'", static_cast<char>(byte));
  if (byte >= 0x20 && byte < 0x7F) return fmt::format("'{}'", static_cast<char>(byte));
  return fmt::format("'\\u{{{:x}}}'", byte);
}

std::string format_osc_params(std::span<const std::span<const std::uint8_t>> params) {
  std::string text;
  for (const auto param : params) {
    text += '[';
    for (const std::uint8_t byte : param) {
      text += format_quoted_char(byte);
      // The separator follows every byte, the last included.
      text += ", ";
    }
    text += "],";
  }
  return text;
}

}  // namespace vozizu::terminal::escape
