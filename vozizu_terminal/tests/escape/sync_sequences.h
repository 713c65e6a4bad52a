#pragma once
// The synchronized-update sequences and a way to join test input from pieces.

#include <initializer_list>
#include <string>
#include <string_view>

namespace vozizu::terminal::testing {

inline constexpr std::string_view BSU = "\x1b[?2026h";  // begin synchronized update
inline constexpr std::string_view ESU = "\x1b[?2026l";  // end synchronized update

inline std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) text += part;
  return text;
}

}  // namespace vozizu::terminal::testing
