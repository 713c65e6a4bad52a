#pragma once
// The mode numbers the terminal knows, with the names its log records print.
//
// Public (ANSI) modes are switched by CSI Pm h / l, private (DEC) modes by CSI ? Pm h / l. A number
// without a name is unsupported: setting it does nothing and a report answers 0 for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace vozizu::terminal {

enum class NamedMode : std::uint16_t {
  Insert = 4,
  LineFeedNewLine = 20,
};

enum class NamedPrivateMode : std::uint16_t {
  CursorKeys = 1,
  ColumnMode = 3,
  Origin = 6,
  LineWrap = 7,
  BlinkingCursor = 12,
  ShowCursor = 25,
  ReportMouseClicks = 1000,
  ReportCellMouseMotion = 1002,
  ReportAllMouseMotion = 1003,
  ReportFocusInOut = 1004,
  Utf8Mouse = 1005,
  SgrMouse = 1006,
  AlternateScroll = 1007,
  UrgencyHints = 1042,
  SwapScreenAndSetRestoreCursor = 1049,
  BracketedPaste = 2004,
  SyncUpdate = 2026,
};

// The named mode of a number, or none for an unsupported number.
std::optional<NamedMode> named_mode(std::uint16_t number);
std::optional<NamedPrivateMode> named_private_mode(std::uint16_t number);

// The names, e.g. "Insert", "CursorKeys".
std::string_view mode_name(NamedMode mode);
std::string_view mode_name(NamedPrivateMode mode);

// The form of the report records: "Named(Insert)" for a known number, "Unknown(9999)" otherwise.
std::string describe_mode(std::uint16_t number);
std::string describe_private_mode(std::uint16_t number);

}  // namespace vozizu::terminal

template <>
struct fmt::formatter<vozizu::terminal::NamedMode> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(vozizu::terminal::NamedMode mode, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(vozizu::terminal::mode_name(mode), ctx);
  }
};

template <>
struct fmt::formatter<vozizu::terminal::NamedPrivateMode> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(vozizu::terminal::NamedPrivateMode mode, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(vozizu::terminal::mode_name(mode), ctx);
  }
};
