#pragma once
// Colour values of cells: a direct colour (`Rgb`), the named slots of the colour list (`ColorSlot`) and
// the colour of a cell's foreground or background (`Color`).

#include <cstdint>
#include <string_view>

namespace vozizu::terminal {

// A colour of three 8-bit channels.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The named slots of the 269-entry colour list; the numbers index that list.
enum class ColorSlot : std::uint16_t {
  Black = 0,
  Red = 1,
  Green = 2,
  Yellow = 3,
  Blue = 4,
  Magenta = 5,
  Cyan = 6,
  White = 7,
  BrightBlack = 8,
  BrightRed = 9,
  BrightGreen = 10,
  BrightYellow = 11,
  BrightBlue = 12,
  BrightMagenta = 13,
  BrightCyan = 14,
  BrightWhite = 15,
  Foreground = 256,
  Background = 257,
  Cursor = 258,
  DimBlack = 259,
  DimRed = 260,
  DimGreen = 261,
  DimYellow = 262,
  DimBlue = 263,
  DimMagenta = 264,
  DimCyan = 265,
  DimWhite = 266,
  BrightForeground = 267,
  DimForeground = 268,
};

// The slot's name ("Black", "BrightForeground", ...); an empty view for a number that names no slot.
std::string_view color_slot_name(ColorSlot slot);

// The colour of a cell's foreground or background: a named slot, a direct colour or a palette index.
// Packed into 32 bits (the kind in the top byte, the payload below) so that a cell stays small; two
// colours are equal when kind and payload are, so a `Named` colour never equals an `Indexed` one.
class Color {
 public:
  enum class Kind : std::uint8_t { Named = 0, Spec = 1, Indexed = 2 };

  // The default is the foreground slot.
  constexpr Color() : Color(ColorSlot::Foreground) {}
  constexpr Color(ColorSlot slot) : bits_(pack(Kind::Named, static_cast<std::uint32_t>(slot))) {}
  constexpr Color(Rgb rgb)
      : bits_(pack(Kind::Spec, (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b)) {}

  static constexpr Color named(ColorSlot slot) { return Color(slot); }
  static constexpr Color spec(Rgb rgb) { return Color(rgb); }
  static constexpr Color indexed(std::uint8_t index) {
    Color color;
    color.bits_ = pack(Kind::Indexed, index);
    return color;
  }

  constexpr Kind kind() const { return static_cast<Kind>(bits_ >> 24); }
  constexpr bool is_named() const { return kind() == Kind::Named; }
  constexpr bool is_spec() const { return kind() == Kind::Spec; }
  constexpr bool is_indexed() const { return kind() == Kind::Indexed; }

  // The payload of each kind; only meaningful for that kind.
  constexpr ColorSlot slot() const { return static_cast<ColorSlot>(payload()); }
  constexpr Rgb rgb() const {
    const std::uint32_t p = payload();
    return Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
  }
  constexpr std::uint8_t index() const { return static_cast<std::uint8_t>(payload()); }

  friend constexpr bool operator==(const Color&, const Color&) = default;

 private:
  static constexpr std::uint32_t pack(Kind kind, std::uint32_t payload) {
    return (static_cast<std::uint32_t>(kind) << 24) | (payload & 0xffffff);
  }
  constexpr std::uint32_t payload() const { return bits_ & 0xffffff; }

  std::uint32_t bits_;
};

static_assert(sizeof(Color) == 4);

}  // namespace vozizu::terminal
