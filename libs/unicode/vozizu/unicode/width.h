#pragma once
// Column widths of Unicode characters, as the terminal prints them.
//
//   -1  not printable: C0 controls, DEL and C1 controls (U+0000-U+001F, U+007F-U+009F)
//    0  zero width: combining marks, format characters, joining Hangul jamo
//    2  East Asian Wide and Fullwidth characters
//    1  everything else, ambiguous-width and unassigned code points included
//
// Printable ASCII takes a short cut; every other code point costs two table loads. Code points
// above U+10FFFF are not printable.

#include <cstdint>

namespace vozizu::unicode {

namespace detail {
extern const std::uint8_t width_index[4352];
extern const std::int8_t width_blocks[];
}  // namespace detail

inline int char_width(char32_t c) {
  if (c - 0x20u < 0x5Fu) {  // U+0020..U+007E
    return 1;
  }
  if (c > 0x10FFFFu) {
    return -1;
  }
  return detail::width_blocks[detail::width_index[c >> 8] * 256u + (c & 0xFFu)];
}

}  // namespace vozizu::unicode
