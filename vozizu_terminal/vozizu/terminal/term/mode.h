#pragma once
// The terminal's mode bits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace vozizu::terminal {

enum class TermMode : std::uint32_t {
  NONE = 0x0,
  SHOW_CURSOR = 0x1,
  APP_CURSOR = 0x2,
  APP_KEYPAD = 0x4,
  MOUSE_REPORT_CLICK = 0x8,
  BRACKETED_PASTE = 0x10,
  SGR_MOUSE = 0x20,
  MOUSE_MOTION = 0x40,
  LINE_WRAP = 0x80,
  LINE_FEED_NEW_LINE = 0x100,
  ORIGIN = 0x200,
  INSERT = 0x400,
  FOCUS_IN_OUT = 0x800,
  ALT_SCREEN = 0x1000,
  MOUSE_DRAG = 0x2000,
  UTF8_MOUSE = 0x4000,
  ALTERNATE_SCROLL = 0x8000,
  VI = 0x10000,
  URGENCY_HINTS = 0x20000,
  DISAMBIGUATE_ESC_CODES = 0x40000,
  REPORT_EVENT_TYPES = 0x80000,
  REPORT_ALTERNATE_KEYS = 0x100000,
  REPORT_ALL_KEYS_AS_ESC = 0x200000,
  REPORT_ASSOCIATED_TEXT = 0x400000,
  MOUSE_MODE = 0x2048,
  KITTY_KEYBOARD_PROTOCOL = 0x7c0000,
  ANY = 0xffffffff,
};

// SHOW_CURSOR, LINE_WRAP, ALTERNATE_SCROLL and URGENCY_HINTS.
inline constexpr TermMode kInitialTermMode = static_cast<TermMode>(0x28081);

// The keyboard-protocol bits start here: bit 0 of a keyboard-mode stack entry is this bit.
inline constexpr unsigned kKeyboardModeShift = 18;

constexpr std::uint32_t bits(TermMode mode) { return static_cast<std::uint32_t>(mode); }

constexpr TermMode operator|(TermMode a, TermMode b) { return static_cast<TermMode>(bits(a) | bits(b)); }
constexpr TermMode operator&(TermMode a, TermMode b) { return static_cast<TermMode>(bits(a) & bits(b)); }
constexpr TermMode operator^(TermMode a, TermMode b) { return static_cast<TermMode>(bits(a) ^ bits(b)); }
constexpr TermMode operator~(TermMode a) { return static_cast<TermMode>(~bits(a)); }
constexpr TermMode& operator|=(TermMode& a, TermMode b) { return a = a | b; }
constexpr TermMode& operator&=(TermMode& a, TermMode b) { return a = a & b; }
constexpr TermMode& operator^=(TermMode& a, TermMode b) { return a = a ^ b; }

// Every bit of `wanted` is set.
constexpr bool contains(TermMode mode, TermMode wanted) { return (mode & wanted) == wanted; }
// At least one bit of `wanted` is set.
constexpr bool intersects(TermMode mode, TermMode wanted) { return (mode & wanted) != TermMode::NONE; }

// The keyboard-protocol bits of a 5-bit keyboard-mode stack entry.
constexpr TermMode keyboard_mode_bits(std::uint8_t entry) {
  return static_cast<TermMode>((std::uint32_t{entry} & 0x1f) << kKeyboardModeShift);
}

// The diagnostic text: "TermMode(" the single-bit names that are set, in declaration order, joined
// with " | ", then bits without a name as "0x" and lower-case hexadecimal, ")"; "TermMode(0x0)" when no
// bit is set.
std::string to_string(TermMode mode);

// The single-bit mode of that name as `to_string` writes it ("SHOW_CURSOR"), none for other names.
std::optional<TermMode> mode_named(std::string_view name);

}  // namespace vozizu::terminal

template <>
struct fmt::formatter<vozizu::terminal::TermMode> : fmt::formatter<std::string> {
  template <typename Context>
  auto format(vozizu::terminal::TermMode mode, Context& ctx) const {
    return fmt::formatter<std::string>::format(vozizu::terminal::to_string(mode), ctx);
  }
};
