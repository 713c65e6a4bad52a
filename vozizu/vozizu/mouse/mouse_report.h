#pragma once
// The bytes of mouse reports to the peer.
//
// SGR (mode 1006): ESC [ < code ; column ; line M (press) or m (release), 1-based, no limit.
// Otherwise the X10 form ESC [ M followed by code + 32, column + 33 and line + 33 as single bytes,
// which ends at 223; with UTF-8 coordinates (mode 1005) a coordinate of 95 or more is written as the
// UTF-8 encoding of value + 33, which ends at 2015. Coordinates past the limit are not reported.

#include <cstdint>
#include <optional>
#include <string>

#include "vozizu/terminal/term/mode.h"

namespace vozizu::mouse {

// The button codes of reports, before the modifier bits are added.
namespace report_codes {
inline constexpr std::uint8_t kLeft = 0;
inline constexpr std::uint8_t kMiddle = 1;
inline constexpr std::uint8_t kRight = 2;
// The X10 form's release, which does not say which button was released.
inline constexpr std::uint8_t kRelease = 3;
// Added to a button code for motion with the button held; kMotion + kRelease is motion with none.
inline constexpr std::uint8_t kMotion = 32;
// One wheel step: up and down (the vertical wheel), left and right.
inline constexpr std::uint8_t kWheelUp = 64;
inline constexpr std::uint8_t kWheelDown = 65;
inline constexpr std::uint8_t kWheelLeft = 66;
inline constexpr std::uint8_t kWheelRight = 67;
}  // namespace report_codes

// Modifier bits of a report: Shift 4, Alt 8, Control 16 (from window-layer modifiers).
std::uint8_t report_modifier_bits(std::uint32_t mods);

std::string sgr_mouse_report(std::uint32_t code, std::uint32_t column, std::uint32_t line, bool pressed);

// Nothing when the column or line lies beyond what the form can carry.
std::optional<std::string> normal_mouse_report(terminal::TermMode mode, std::uint32_t column, std::uint32_t line,
                                               std::uint8_t code);

}  // namespace vozizu::mouse
