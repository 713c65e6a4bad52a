#pragma once
// What one character attribute does to a template cell, as `Term::terminal_attribute` applies it. (The
// SGR walk's quick path, taken while attribute records are not logged, has its own table of the same
// changes; a differential test holds the two together.)

#include <optional>

#include "vozizu/terminal/term/attribute.h"
#include "vozizu/terminal/term/cell.h"
#include "vozizu/terminal/term/cell_flags.h"
#include "vozizu/terminal/term/color.h"

namespace vozizu::terminal {

// True for the kinds the terminal does not render (blinking): they change nothing and are logged.
constexpr bool is_unhandled_attribute(AttributeKind kind) {
  return kind == AttributeKind::BlinkSlow || kind == AttributeKind::BlinkFast || kind == AttributeKind::CancelBlink;
}

// Clears every underline style and sets `style`.
inline void set_underline_style(CellFlags& flags, CellFlags style) {
  flags = (flags & ~CellFlags::ALL_UNDERLINES) | style;
}

// Applies `kind` (with `color` for the colour kinds) to `tmpl`; the unhandled kinds change nothing.
inline void apply_attribute(Cell& tmpl, AttributeKind kind, const std::optional<Color>& color) {
  switch (kind) {
    case AttributeKind::Reset:
      tmpl.fg = ColorSlot::Foreground;
      tmpl.bg = ColorSlot::Background;
      tmpl.flags = CellFlags::None;
      // Only the underline colour goes: a hyperlink on the template stays. Without an extra there is
      // no underline colour to remove.
      if (tmpl.extra) tmpl.set_underline_color(std::nullopt);
      break;
    case AttributeKind::Bold: tmpl.flags |= CellFlags::BOLD; break;
    case AttributeKind::Dim: tmpl.flags |= CellFlags::DIM; break;
    case AttributeKind::Italic: tmpl.flags |= CellFlags::ITALIC; break;
    case AttributeKind::Underline: set_underline_style(tmpl.flags, CellFlags::UNDERLINE); break;
    case AttributeKind::DoubleUnderline: set_underline_style(tmpl.flags, CellFlags::DOUBLE_UNDERLINE); break;
    case AttributeKind::Undercurl: set_underline_style(tmpl.flags, CellFlags::UNDERCURL); break;
    case AttributeKind::DottedUnderline: set_underline_style(tmpl.flags, CellFlags::DOTTED_UNDERLINE); break;
    case AttributeKind::DashedUnderline: set_underline_style(tmpl.flags, CellFlags::DASHED_UNDERLINE); break;
    case AttributeKind::BlinkSlow:
    case AttributeKind::BlinkFast:
    case AttributeKind::CancelBlink: break;
    case AttributeKind::Reverse: tmpl.flags |= CellFlags::INVERSE; break;
    case AttributeKind::Hidden: tmpl.flags |= CellFlags::HIDDEN; break;
    case AttributeKind::Strike: tmpl.flags |= CellFlags::STRIKEOUT; break;
    case AttributeKind::CancelBold: tmpl.flags &= ~CellFlags::BOLD; break;
    case AttributeKind::CancelBoldDim: tmpl.flags &= ~(CellFlags::BOLD | CellFlags::DIM); break;
    case AttributeKind::CancelItalic: tmpl.flags &= ~CellFlags::ITALIC; break;
    case AttributeKind::CancelUnderline: tmpl.flags &= ~CellFlags::ALL_UNDERLINES; break;
    case AttributeKind::CancelReverse: tmpl.flags &= ~CellFlags::INVERSE; break;
    case AttributeKind::CancelHidden: tmpl.flags &= ~CellFlags::HIDDEN; break;
    case AttributeKind::CancelStrike: tmpl.flags &= ~CellFlags::STRIKEOUT; break;
    case AttributeKind::Foreground:
      if (color) tmpl.fg = *color;
      break;
    case AttributeKind::Background:
      if (color) tmpl.bg = *color;
      break;
    case AttributeKind::UnderlineColor: tmpl.set_underline_color(color); break;
  }
}

}  // namespace vozizu::terminal
