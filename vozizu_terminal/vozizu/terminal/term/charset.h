#pragma once
// Character sets a cursor slot can designate, and how printed characters map through them.
//
// `Ascii` passes every character unchanged. The DEC special graphics set replaces 0x5F..0x7E by
// line-drawing and symbol characters and passes every other character unchanged.

#include <string_view>

#include <fmt/format.h>

#include "vozizu/terminal/grid/cursor.h"

namespace vozizu::terminal {

// The line-drawing replacement of a character; characters outside 0x5F..0x7E come back unchanged.
char32_t map_line_drawing(char32_t c);

// The character `c` prints as through `charset`.
inline char32_t map_charset(Charset charset, char32_t c) { return charset == Charset::Ascii ? c : map_line_drawing(c); }

// "G0" .. "G3".
std::string_view charset_slot_name(CharsetSlot slot);
// "Ascii" or "SpecialCharacterAndLineDrawing".
std::string_view charset_name(Charset charset);

}  // namespace vozizu::terminal

template <>
struct fmt::formatter<vozizu::terminal::CharsetSlot> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(vozizu::terminal::CharsetSlot slot, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(vozizu::terminal::charset_slot_name(slot), ctx);
  }
};

template <>
struct fmt::formatter<vozizu::terminal::Charset> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(vozizu::terminal::Charset charset, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(vozizu::terminal::charset_name(charset), ctx);
  }
};
