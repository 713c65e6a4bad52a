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

// Modifier bits of a report: Shift 4, Alt 8, Control 16 (from window-layer modifiers).
std::uint8_t report_modifier_bits(std::uint32_t mods);

std::string sgr_mouse_report(std::uint32_t code, std::uint32_t column, std::uint32_t line, bool pressed);

// Nothing when the column or line lies beyond what the form can carry.
std::optional<std::string> normal_mouse_report(terminal::TermMode mode, std::uint32_t column, std::uint32_t line,
                                               std::uint8_t code);

}  // namespace vozizu::mouse
