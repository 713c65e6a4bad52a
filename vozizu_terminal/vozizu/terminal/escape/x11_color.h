#pragma once
// Colour specifications of the X11 kind, as OSC 4, 10, 11 and 12 carry them.
//
//   "rgb:" r "/" g "/" b   each component 1 to 4 hexadecimal digits; n digits of value v give
//                          v * 255 / (16^n - 1), rounded down ("rgb:f/8/0" is 255, 136, 0)
//   "#" then 3, 6, 9 or 12 hexadecimal digits, three equal parts; each part keeps its top 8 bits
//                          (one digit d gives d * 16: "#fff" is 240, 240, 240)
//
// Anything else fails.

#include <cstdint>
#include <optional>
#include <span>

#include "vozizu/terminal/term/color.h"

namespace vozizu::terminal::escape {

std::optional<Rgb> parse_x11_color(std::span<const std::uint8_t> spec);

}  // namespace vozizu::terminal::escape
