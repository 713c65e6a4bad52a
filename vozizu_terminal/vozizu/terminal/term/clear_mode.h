#pragma once
// What the erase and tab-clear operations act on. Log records show the variant names.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace vozizu::terminal {

// Erase in line: from the cursor to the end, from the start through the cursor, or the whole line.
enum class LineEraseMode : std::uint8_t { Right = 0, Left = 1, All = 2 };
// Erase in display; `Saved` drops the scrollback.
enum class ScreenEraseMode : std::uint8_t { Below = 0, Above = 1, All = 2, Saved = 3 };
// Clear the tab stop at the cursor, or every tab stop.
enum class TabClearMode : std::uint8_t { Current = 0, All = 1 };

constexpr std::string_view mode_name(LineEraseMode mode) {
  switch (mode) {
    case LineEraseMode::Right: return "Right";
    case LineEraseMode::Left: return "Left";
    case LineEraseMode::All: return "All";
  }
  return "";
}

constexpr std::string_view mode_name(ScreenEraseMode mode) {
  switch (mode) {
    case ScreenEraseMode::Below: return "Below";
    case ScreenEraseMode::Above: return "Above";
    case ScreenEraseMode::All: return "All";
    case ScreenEraseMode::Saved: return "Saved";
  }
  return "";
}

constexpr std::string_view mode_name(TabClearMode mode) {
  switch (mode) {
    case TabClearMode::Current: return "Current";
    case TabClearMode::All: return "All";
  }
  return "";
}

}  // namespace vozizu::terminal

template <typename Mode>
requires std::is_same_v<Mode, vozizu::terminal::LineEraseMode> ||
    std::is_same_v<Mode, vozizu::terminal::ScreenEraseMode> || std::is_same_v<Mode, vozizu::terminal::TabClearMode>
struct fmt::formatter<Mode> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(Mode mode, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(vozizu::terminal::mode_name(mode), ctx);
  }
};
