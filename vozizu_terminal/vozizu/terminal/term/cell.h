#pragma once
// One character cell of the terminal grid.
//
// A cell is 24 bytes: the character, two packed colours, the attribute bits and one optional pointer to
// the rare extras (combining characters, underline colour, hyperlink), which nearly all cells lack.

#include <cstdint>
#include <optional>

#include "vozizu/terminal/term/cell_extra.h"
#include "vozizu/terminal/term/cell_flags.h"
#include "vozizu/terminal/term/color.h"

namespace vozizu::terminal {

struct Cell {
  char32_t c = U' ';
  Color fg = ColorSlot::Foreground;
  Color bg = ColorSlot::Background;
  CellFlags flags = CellFlags::None;
  SharedCellExtra extra;

  // Becomes the default cell with the template's background; the extra is released. Inline: every
  // line feed at the bottom of the screen resets a whole row this way.
  void reset(const Cell& tmpl) {
    c = U' ';
    fg = ColorSlot::Foreground;
    bg = tmpl.bg;
    flags = CellFlags::None;
    if (extra) extra.reset();  // most cells have none: no store then
  }

  // A blank cell: space or tab, default colours, none of the visible or structural flags (INVERSE, the
  // underlines, STRIKEOUT, WRAPLINE and the spacers; BOLD, ITALIC, DIM, HIDDEN and WIDE_CHAR do not
  // count) and no zero-width characters. A hyperlink or underline colour alone leaves a cell empty.
  bool is_empty() const;

  // Turns the first half of an overwritten wide character into a plain space: drops WIDE_CHAR and the
  // zero-width characters.
  void clear_wide();

  // Sets or removes the underline colour; a cell left with nothing in its extra loses the extra.
  void set_underline_color(std::optional<Color> color);

  // Sets or removes the hyperlink; a cell left with nothing in its extra loses the extra.
  void set_hyperlink(std::optional<CellHyperlink> hyperlink);

  // Writable extra, created when absent, copied first when other cells share it.
  CellExtra& writable_extra() { return extra.make_unique(); }

  // The zero-width characters (none without an extra).
  const ZeroWidthChars& zerowidth() const;

  // Equal characters, colours and flags, and equal extras (the same instance or equal contents).
  friend bool operator==(const Cell& a, const Cell& b);
};

static_assert(sizeof(Cell) <= 24, "a cell must stay within 24 bytes");

}  // namespace vozizu::terminal
