/*
 * Maps characters through the DEC special graphics table and gives charset slots and sets their
 * log names.
 */
#include "vozizu/terminal/term/charset.h"

#include <array>

namespace vozizu::terminal {
namespace {

// The DEC special graphics replacements of 0x5F..0x7E, in order.
constexpr std::array<char32_t, 32> kLineDrawing = {
    U'\u0020',  // 0x5F low line: an ordinary space
    U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0', U'\u00B1',  // 0x60..0x67
    U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C', U'\u23BA',  // 0x68..0x6F
    U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534', U'\u252C',  // 0x70..0x77
    U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',             // 0x78..0x7E
};

}  // namespace

char32_t map_line_drawing(char32_t c) {
  // `char32_t` is unsigned, so characters below 0x5F wrap to a huge index and one comparison
  // rejects both sides. For example, 0x60 gives index 1, while 0x41 and 0x7F (index 32) come back
  // unchanged.
  const char32_t index = c - 0x5F;
  return index < kLineDrawing.size() ? kLineDrawing[index] : c;
}

std::string_view charset_slot_name(CharsetSlot slot) {
  switch (slot) {
    case CharsetSlot::G0: return "G0";
    case CharsetSlot::G1: return "G1";
    case CharsetSlot::G2: return "G2";
    case CharsetSlot::G3: return "G3";
  }
  // Reached only for a slot value outside the four declared ones.
  return "";
}

std::string_view charset_name(Charset charset) {
  switch (charset) {
    case Charset::Ascii: return "Ascii";
    case Charset::SpecialCharacterAndLineDrawing: return "SpecialCharacterAndLineDrawing";
  }
  // Reached only for a charset value outside the two declared ones.
  return "";
}

}  // namespace vozizu::terminal
