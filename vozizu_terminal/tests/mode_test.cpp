/*
 * Checks TermMode's diagnostic text, reading a mode back by its name, the initial mode's bits and
 * the mapping from keyboard protocol flags to mode bits. The text lists the names of the set bits
 * in a fixed order and gathers any bits without a name into one hex number; composite masks are
 * written as their parts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "vozizu/terminal/term/mode.h"

namespace vozizu::terminal {
namespace {

TEST(TermMode, DiagnosticText) {
  struct Case {
    TermMode mode;
    std::string text;
  };
  // Unnamed bits follow the named ones as a single hex value, so 0x1000001 prints as SHOW_CURSOR |
  // 0x1000000, and an empty mode prints 0x0.
  const Case cases[] = {
      {kInitialTermMode, "TermMode(SHOW_CURSOR | LINE_WRAP | ALTERNATE_SCROLL | URGENCY_HINTS)"},
      {TermMode::NONE, "TermMode(0x0)"},
      {TermMode::MOUSE_MODE, "TermMode(MOUSE_REPORT_CLICK | MOUSE_MOTION | MOUSE_DRAG)"},
      {TermMode::KITTY_KEYBOARD_PROTOCOL,
       "TermMode(DISAMBIGUATE_ESC_CODES | REPORT_EVENT_TYPES | REPORT_ALTERNATE_KEYS | "
       "REPORT_ALL_KEYS_AS_ESC | REPORT_ASSOCIATED_TEXT)"},
      {TermMode::VI | TermMode::ALT_SCREEN, "TermMode(ALT_SCREEN | VI)"},
      {static_cast<TermMode>(0x1000001), "TermMode(SHOW_CURSOR | 0x1000000)"},
      {static_cast<TermMode>(0x800000), "TermMode(0x800000)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_string(c.mode), c.text) << bits(c.mode);
    EXPECT_EQ(fmt::format("{}", c.mode), c.text);
  }
}

TEST(TermMode, NamesReadBackAsTheyAreWritten) {
  EXPECT_EQ(mode_named("SHOW_CURSOR"), TermMode::SHOW_CURSOR);
  EXPECT_EQ(mode_named("REPORT_ASSOCIATED_TEXT"), TermMode::REPORT_ASSOCIATED_TEXT);
  // Names are matched exactly, case included, so the lower-case spelling is refused too.
  EXPECT_EQ(mode_named("MOUSE_MODE"), std::nullopt);  // composites are never written
  EXPECT_EQ(mode_named("show_cursor"), std::nullopt);
  // Walks all 32 single-bit values; the loop ends when the shift pushes the bit out and leaves 0.
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
    const auto mode = static_cast<TermMode>(bit);
    const std::string text = to_string(mode);
    // Nine characters are dropped for "TermMode(" and one more for the closing parenthesis.
    const std::string name = text.substr(9, text.size() - 10);  // inside "TermMode(...)"
    // Bits with no name print as hex and have nothing to read back.
    if (name.rfind("0x", 0) == 0) continue;
    EXPECT_EQ(mode_named(name), mode) << name;
  }
}

TEST(TermMode, InitialValueAndKeyboardBits) {
  EXPECT_EQ(bits(kInitialTermMode), 0x28081u);
  EXPECT_EQ(keyboard_mode_bits(0), TermMode::NONE);
  EXPECT_EQ(keyboard_mode_bits(1), TermMode::DISAMBIGUATE_ESC_CODES);
  // Flag bits 2 and 4 of 0b10100 map to the third and fifth keyboard mode bits, in the order
  // KITTY_KEYBOARD_PROTOCOL lists them.
  EXPECT_EQ(keyboard_mode_bits(0b10100), TermMode::REPORT_ALTERNATE_KEYS | TermMode::REPORT_ASSOCIATED_TEXT);
  EXPECT_EQ(keyboard_mode_bits(0x1f), TermMode::KITTY_KEYBOARD_PROTOCOL);
}

}  // namespace
}  // namespace vozizu::terminal
