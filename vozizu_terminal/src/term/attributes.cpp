// Character attributes (SGR) on the cursor's template cell, and the cursor style set by the peer.
//
// Every character printed later copies the template's colours, flags and extra, so these operations
// only change the template of the active screen's cursor. The cursor style override belongs to the
// terminal (both screens share it); absent, the configured default style applies.

#include "term/attribute.h"

#include <fmt/format.h>

#include "term/term.h"
#include "vozizu/log.h"

namespace vozizu::terminal {
namespace {

// Indexed by AttributeKind's value in attribute_name, so the names must stay in the enum's
// declaration order.
constexpr std::string_view kAttributeNames[] = {
    "Reset",           "Bold",           "Dim",           "Italic",          "Underline",
    "DoubleUnderline", "Undercurl",      "DottedUnderline", "DashedUnderline", "BlinkSlow",
    "BlinkFast",       "Reverse",        "Hidden",        "Strike",          "CancelBold",
    "CancelBoldDim",   "CancelItalic",   "CancelUnderline", "CancelBlink",    "CancelReverse",
    "CancelHidden",    "CancelStrike",   "Foreground",    "Background",      "UnderlineColor",
};
// Ties the table's length to the last kind: a kind added after UnderlineColor without a name here
// stops the build, though a wrong order would still compile.
static_assert(std::size(kAttributeNames) == static_cast<std::size_t>(AttributeKind::UnderlineColor) + 1);

// Clears every underline style and sets `style`.
void set_underline_style(CellFlags& flags, CellFlags style) {
  // Keeps at most one underline style set: BOLD | UNDERCURL with `style` DOUBLE_UNDERLINE becomes
  // BOLD | DOUBLE_UNDERLINE, and flags other than underlines stay as they were.
  flags = (flags & ~CellFlags::ALL_UNDERLINES) | style;
}

}  // namespace

// `kind` must be one of the declared kinds, since its value indexes the table without a check.
std::string_view attribute_name(AttributeKind kind) { return kAttributeNames[static_cast<std::size_t>(kind)]; }

std::string to_string(const Color& color) {
  switch (color.kind()) {
    case Color::Kind::Named: return fmt::format("Named({})", color_slot_name(color.slot()));
    case Color::Kind::Indexed: return fmt::format("Indexed({})", color.index());
    case Color::Kind::Spec: {
      const Rgb rgb = color.rgb();
      return fmt::format("Spec(Rgb {{ r: {}, g: {}, b: {} }})", rgb.r, rgb.g, rgb.b);
    }
  }
  // Reached only for a kind outside the three handled above.
  return "";
}

std::string to_string(const CharacterAttribute& attribute) {
  const std::string_view name = attribute_name(attribute.kind);
  switch (attribute.kind) {
    case AttributeKind::Foreground:
    case AttributeKind::Background:
      // Foreground and background print the colour without a Some wrapper, e.g.
      // Foreground(Indexed(3)) or Foreground(None), while UnderlineColor below wraps it as
      // Some(...).
      return fmt::format("{}({})", name, attribute.color ? to_string(*attribute.color) : "None");
    case AttributeKind::UnderlineColor:
      return attribute.color ? fmt::format("{}(Some({}))", name, to_string(*attribute.color))
                             : fmt::format("{}(None)", name);
    default:
      return std::string(name);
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
  // No override gives "None"; otherwise the text reads like Some(CursorStyle { shape: Beam,
  // blinking: true }).
  if (!style) return "None";
  return fmt::format("Some(CursorStyle {{ shape: {}, blinking: {} }})", cursor_shape_name(style->shape),
                     style->blinking);
}

void Term::terminal_attribute(const CharacterAttribute& attribute) {
  log::trace(kTermLogTarget, "Setting attribute: {}", attribute);
  Cell& tmpl = grid_.cursor.template_;
  switch (attribute.kind) {
    case AttributeKind::Reset:
      // Reset goes back to the named default slots rather than to fixed colours, so the template
      // keeps referring to the Foreground and Background slots.
      tmpl.fg = ColorSlot::Foreground;
      tmpl.bg = ColorSlot::Background;
      tmpl.flags = CellFlags::None;
      // Only the underline colour goes: a hyperlink on the template stays.
      tmpl.set_underline_color(std::nullopt);
      break;
    case AttributeKind::Bold: tmpl.flags |= CellFlags::BOLD; break;
    case AttributeKind::Dim: tmpl.flags |= CellFlags::DIM; break;
    case AttributeKind::Italic: tmpl.flags |= CellFlags::ITALIC; break;
    case AttributeKind::Underline: set_underline_style(tmpl.flags, CellFlags::UNDERLINE); break;
    case AttributeKind::DoubleUnderline: set_underline_style(tmpl.flags, CellFlags::DOUBLE_UNDERLINE); break;
    case AttributeKind::Undercurl: set_underline_style(tmpl.flags, CellFlags::UNDERCURL); break;
    case AttributeKind::DottedUnderline: set_underline_style(tmpl.flags, CellFlags::DOTTED_UNDERLINE); break;
    case AttributeKind::DashedUnderline: set_underline_style(tmpl.flags, CellFlags::DASHED_UNDERLINE); break;
    // The blink attributes only leave a debug record; the template keeps its flags.
    case AttributeKind::BlinkSlow:
    case AttributeKind::BlinkFast:
    case AttributeKind::CancelBlink:
      log::debug(kTermLogTarget, "Term got unhandled attr: {}", attribute_name(attribute.kind));
      break;
    case AttributeKind::Reverse: tmpl.flags |= CellFlags::INVERSE; break;
    case AttributeKind::Hidden: tmpl.flags |= CellFlags::HIDDEN; break;
    case AttributeKind::Strike: tmpl.flags |= CellFlags::STRIKEOUT; break;
    case AttributeKind::CancelBold: tmpl.flags &= ~CellFlags::BOLD; break;
    // One attribute clears both bold and dim, whereas CancelBold alone leaves DIM set.
    case AttributeKind::CancelBoldDim: tmpl.flags &= ~(CellFlags::BOLD | CellFlags::DIM); break;
    case AttributeKind::CancelItalic: tmpl.flags &= ~CellFlags::ITALIC; break;
    // Clears whichever style the underline attributes above set, since they all fall under
    // ALL_UNDERLINES.
    case AttributeKind::CancelUnderline: tmpl.flags &= ~CellFlags::ALL_UNDERLINES; break;
    case AttributeKind::CancelReverse: tmpl.flags &= ~CellFlags::INVERSE; break;
    case AttributeKind::CancelHidden: tmpl.flags &= ~CellFlags::HIDDEN; break;
    case AttributeKind::CancelStrike: tmpl.flags &= ~CellFlags::STRIKEOUT; break;
    case AttributeKind::Foreground:
      // A foreground or background attribute without a colour leaves the template's colour as it
      // is; an UnderlineColor without one instead clears the underline colour.
      if (attribute.color) tmpl.fg = *attribute.color;
      break;
    case AttributeKind::Background:
      if (attribute.color) tmpl.bg = *attribute.color;
      break;
    case AttributeKind::UnderlineColor: tmpl.set_underline_color(attribute.color); break;
  }
}

void Term::set_cursor_style(std::optional<CursorStyle> style) {
  // The level check keeps the string from being built when tracing is off.
  if (log::enabled(log::Level::Trace)) log::trace(kTermLogTarget, "Setting cursor style {}", to_string(style));
  cursor_style_ = style;
  // The event goes out on every call, also when the style did not change; set_cursor_shape below
  // sends none.
  send_event(events::CursorBlinkingChange{});
}

void Term::set_cursor_shape(CursorShape shape) {
  log::trace(kTermLogTarget, "Setting cursor shape {}", cursor_shape_name(shape));
  // With no override yet, the configured default is copied first so its blinking setting survives:
  // default {Beam, blinking} plus shape Underline gives {Underline, blinking}.
  if (!cursor_style_) cursor_style_ = options_.default_cursor_style;
  cursor_style_->shape = shape;
}

}  // namespace vozizu::terminal
