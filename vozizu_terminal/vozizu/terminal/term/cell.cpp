/*
 * Implements the out-of-line members of `Cell`. These cover the emptiness test against a fixed
 * flag mask and the clearing of a wide character's first half. They also include setters that drop
 * the shared extra once it would hold nothing, and equality that compares extras by pointer before
 * content. Every write to an extra goes through `writable_extra`, so an extra shared with other
 * cells is copied before it changes.
 */
#include "vozizu/terminal/term/cell.h"

#include <utility>

namespace vozizu::terminal {
namespace {

// INVERSE, ALL_UNDERLINES, STRIKEOUT, WRAPLINE, WIDE_CHAR_SPACER and LEADING_WIDE_CHAR_SPACER.
constexpr CellFlags kNonEmptyFlags = CellFlags::INVERSE | CellFlags::ALL_UNDERLINES | CellFlags::STRIKEOUT |
                                     CellFlags::WRAPLINE | CellFlags::WIDE_CHAR_SPACER |
                                     CellFlags::LEADING_WIDE_CHAR_SPACER;
// Pins the mask to the OR of its six flags (0x1, 0x7808, 0x200, 0x10, 0x40 and 0x400).
static_assert(bits(kNonEmptyFlags) == 0x7e59);

// A static empty list lets `zerowidth()` return a reference even when a cell has no extra.
const ZeroWidthChars kNoZeroWidth{};

}  // namespace

bool Cell::is_empty() const {
  return (c == U' ' || c == U'\t') && fg == Color(ColorSlot::Foreground) && bg == Color(ColorSlot::Background) &&
         !intersects(flags, kNonEmptyFlags) && (!extra || extra->zerowidth.empty());
}

void Cell::clear_wide() {
  flags &= ~CellFlags::WIDE_CHAR;
  // The extra is touched only when present; `writable_extra` copies it first if other cells share
  // it, so their combining characters stay.
  if (extra) writable_extra().zerowidth.clear();
  c = U' ';
}

void Cell::set_underline_color(std::optional<Color> color) {
  // Removing the colour from an extra that holds nothing else releases the extra rather than
  // keeping an empty one.
  if (!color && (!extra || (extra->zerowidth.empty() && !extra->hyperlink))) {
    extra.reset();
    return;
  }
  writable_extra().underline_color = color;
}

void Cell::set_hyperlink(std::optional<CellHyperlink> hyperlink) {
  if (!hyperlink) {
    if (!extra) return;
    // When zero-width characters or an underline colour remain, the extra stays and only the
    // hyperlink is cleared below.
    if (extra->zerowidth.empty() && !extra->underline_color) {
      extra.reset();
      return;
    }
  }
  writable_extra().hyperlink = std::move(hyperlink);
}

const ZeroWidthChars& Cell::zerowidth() const { return extra ? extra->zerowidth : kNoZeroWidth; }

bool operator==(const Cell& a, const Cell& b) {
  if (a.c != b.c || a.fg != b.fg || a.bg != b.bg || a.flags != b.flags) return false;
  // Two cells without extras count as the same instance here. If only one cell has an extra, they
  // are unequal even when that extra is empty.
  if (a.extra.same_instance(b.extra)) return true;
  return a.extra && b.extra && *a.extra == *b.extra;
}

}  // namespace vozizu::terminal
