// Character attributes (SGR) on the cursor's template cell, and the cursor style set by the peer.
//
// Every character printed later copies the template's colours, flags and extra, so these operations
// only change the template of the active screen's cursor. The cursor style override belongs to the
// terminal (both screens share it); absent, the configured default style applies.

#include "vozizu/terminal/term/attribute.h"

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/attribute_apply.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// Indexed by the numeric value of `AttributeKind`, so the entries must stay in the enum's
// declaration order; for example, `Foreground` is value 22 and the 23rd entry.
constexpr std::string_view kAttributeNames[] = {
    "Reset",
    "Bold",
    "Dim",
    "Italic",
    "Underline",
    "DoubleUnderline",
    "Undercurl",
    "DottedUnderline",
    "DashedUnderline",
    "BlinkSlow",
    "BlinkFast",
    "Reverse",
    "Hidden",
    "Strike",
    "CancelBold",
    "CancelBoldDim",
    "CancelItalic",
    "CancelUnderline",
    "CancelBlink",
    "CancelReverse",
    "CancelHidden",
    "CancelStrike",
    "Foreground",
    "Background",
    "UnderlineColor",
};
// Checks only that there is one name per kind. The order is kept by hand.
static_assert(std::size(kAttributeNames) == static_cast<std::size_t>(AttributeKind::UnderlineColor) + 1);

}  // namespace

// A direct array lookup with no range check, so `kind` must be one of the declared enumerators.
std::string_view attribute_name(AttributeKind kind) { return kAttributeNames[static_cast<std::size_t>(kind)]; }

std::string to_string(const Color& color) {
  switch (color.kind()) {
    case Color::Kind::Named: return fmt::format("Named({})", color_slot_name(color.slot()));
    case Color::Kind::Indexed: return fmt::format("Indexed({})", color.index());
    case Color::Kind::Spec: {
      const Rgb rgb = color.rgb();
      // The doubled braces are fmt escapes for literal braces, giving e.g. "Spec(Rgb { r: 1, g: 2,
      // b: 3 })".
      return fmt::format("Spec(Rgb {{ r: {}, g: {}, b: {} }})", rgb.r, rgb.g, rgb.b);
    }
  }
  // Reached only for a kind value outside the three declared ones.
  return "";
}

std::string to_string(const CharacterAttribute& attribute) {
  const std::string_view name = attribute_name(attribute.kind);
  switch (attribute.kind) {
    case AttributeKind::Foreground:
    case AttributeKind::Background:
      // These two kinds normally carry a colour; "None" is printed in place of it if one is
      // absent.
      return fmt::format("{}({})", name, attribute.color ? to_string(*attribute.color) : "None");
    case AttributeKind::UnderlineColor:
      // Unlike the other colour kinds, the colour is wrapped in Some(...), so an absent colour
      // reads "UnderlineColor(None)".
      return attribute.color ? fmt::format("{}(Some({}))", name, to_string(*attribute.color))
                             : fmt::format("{}(None)", name);
    // Every other kind prints its bare name and ignores `color` even if it is set.
    default: return std::string(name);
  }
}

std::string_view cursor_shape_name(CursorShape shape) {
  switch (shape) {
    case CursorShape::Block: return "Block";
    case CursorShape::Underline: return "Underline";
    case CursorShape::Beam: return "Beam";
    case CursorShape::HollowBlock: return "HollowBlock";
    case CursorShape::Hidden: return "Hidden";
  }
  return "";
}

std::string to_string(const std::optional<CursorStyle>& style) {
  if (!style) return "None";
  return fmt::format("Some(CursorStyle {{ shape: {}, blinking: {} }})", cursor_shape_name(style->shape),
                     style->blinking);
}

void Term::terminal_attribute(const CharacterAttribute& attribute) {
  log::trace(kTermLogTarget, "Setting attribute: {}", attribute);
  // The blink kinds stop here after a debug record, so they are logged but never reach
  // `apply_attribute`.
  if (is_unhandled_attribute(attribute.kind)) {
    log::debug(kTermLogTarget, "Term got unhandled attr: {}", attribute_name(attribute.kind));
    return;
  }
  // Only the active grid's cursor template changes. Cells already on screen keep their attributes,
  // and later prints copy the new template.
  apply_attribute(grid_.cursor.template_, attribute.kind, attribute.color);
}

void Term::set_cursor_style(std::optional<CursorStyle> style) {
  // The level check avoids building the `to_string` text when trace records are off.
  if (log::enabled(log::Level::Trace)) log::trace(kTermLogTarget, "Setting cursor style {}", to_string(style));
  cursor_style_ = style;
  // The blinking-change event is sent on every call, even when the style is unchanged or being
  // removed.
  send_event(events::CursorBlinkingChange{});
}

void Term::set_cursor_shape(CursorShape shape) {
  log::trace(kTermLogTarget, "Setting cursor shape {}", cursor_shape_name(shape));
  // With no override yet, the configured default is copied first so its blinking setting survives.
  // For example, a default of {Block, blinking} followed by `Beam` gives {Beam, blinking}. No
  // event is sent here.
  if (!cursor_style_) cursor_style_ = options_.default_cursor_style;
  cursor_style_->shape = shape;
}

}  // namespace vozizu::terminal
