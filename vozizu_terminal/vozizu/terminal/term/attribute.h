#pragma once
// Character attributes: what one SGR parameter does to the template cell of the cursor.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "vozizu/terminal/term/color.h"
#include "vozizu/terminal/term/cursor_style.h"

namespace vozizu::terminal {

enum class AttributeKind : std::uint8_t {
  Reset,
  Bold,
  Dim,
  Italic,
  Underline,
  DoubleUnderline,
  Undercurl,
  DottedUnderline,
  DashedUnderline,
  BlinkSlow,
  BlinkFast,
  Reverse,
  Hidden,
  Strike,
  CancelBold,
  CancelBoldDim,
  CancelItalic,
  CancelUnderline,
  CancelBlink,
  CancelReverse,
  CancelHidden,
  CancelStrike,
  Foreground,
  Background,
  UnderlineColor,
};

struct CharacterAttribute {
  AttributeKind kind = AttributeKind::Reset;
  // The colour of Foreground and Background (always set for them) and of UnderlineColor (absent: the
  // underline colour is removed); unused by the other kinds.
  std::optional<Color> color;

  static constexpr CharacterAttribute of(AttributeKind kind) { return {kind, std::nullopt}; }
  static constexpr CharacterAttribute foreground(Color color) { return {AttributeKind::Foreground, color}; }
  static constexpr CharacterAttribute background(Color color) { return {AttributeKind::Background, color}; }
  static constexpr CharacterAttribute underline_color(std::optional<Color> color) {
    return {AttributeKind::UnderlineColor, color};
  }

  friend constexpr bool operator==(const CharacterAttribute&, const CharacterAttribute&) = default;
};

// The attribute's name ("Bold", "CancelBoldDim", ...).
std::string_view attribute_name(AttributeKind kind);

// The debug text of log records: the name, and for the colour attributes the colour in parentheses:
// "Foreground(Named(Red))", "Background(Indexed(196))", "Foreground(Spec(Rgb { r: 1, g: 2, b: 3 }))",
// "UnderlineColor(Some(Indexed(1)))", "UnderlineColor(None)".
std::string to_string(const CharacterAttribute& attribute);

// "Named(Red)", "Indexed(196)", "Spec(Rgb { r: 1, g: 2, b: 3 })".
std::string to_string(const Color& color);

// "Block", "Underline", "Beam", "HollowBlock", "Hidden".
std::string_view cursor_shape_name(CursorShape shape);

// "Some(CursorStyle { shape: Beam, blinking: true })" or "None".
std::string to_string(const std::optional<CursorStyle>& style);

}  // namespace vozizu::terminal

template <>
struct fmt::formatter<vozizu::terminal::CharacterAttribute> : fmt::formatter<std::string> {
  template <typename Context>
  auto format(const vozizu::terminal::CharacterAttribute& attribute, Context& ctx) const {
    return fmt::formatter<std::string>::format(vozizu::terminal::to_string(attribute), ctx);
  }
};
