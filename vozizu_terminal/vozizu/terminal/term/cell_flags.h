#pragma once
// The 16 attribute bits of a cell.

#include <cstdint>
#include <string>

namespace vozizu::terminal {

enum class CellFlags : std::uint16_t {
  None = 0,
  INVERSE = 0x1,
  BOLD = 0x2,
  ITALIC = 0x4,
  BOLD_ITALIC = 0x6,
  UNDERLINE = 0x8,
  // On the last cell of a row: the line continues on the next row (soft wrap).
  WRAPLINE = 0x10,
  // The first cell of a double-width character.
  WIDE_CHAR = 0x20,
  // The cell after a WIDE_CHAR cell; it holds no glyph of its own.
  WIDE_CHAR_SPACER = 0x40,
  DIM = 0x80,
  DIM_BOLD = 0x82,
  HIDDEN = 0x100,
  STRIKEOUT = 0x200,
  // A blank last cell standing in for a wide character that moved to the next row because it did not fit.
  LEADING_WIDE_CHAR_SPACER = 0x400,
  DOUBLE_UNDERLINE = 0x800,
  UNDERCURL = 0x1000,
  DOTTED_UNDERLINE = 0x2000,
  DASHED_UNDERLINE = 0x4000,
  ALL_UNDERLINES = 0x7808,
};

constexpr std::uint16_t bits(CellFlags flags) { return static_cast<std::uint16_t>(flags); }

constexpr CellFlags operator|(CellFlags a, CellFlags b) { return static_cast<CellFlags>(bits(a) | bits(b)); }
constexpr CellFlags operator&(CellFlags a, CellFlags b) { return static_cast<CellFlags>(bits(a) & bits(b)); }
constexpr CellFlags operator^(CellFlags a, CellFlags b) { return static_cast<CellFlags>(bits(a) ^ bits(b)); }
constexpr CellFlags operator~(CellFlags a) { return static_cast<CellFlags>(static_cast<std::uint16_t>(~bits(a))); }
constexpr CellFlags& operator|=(CellFlags& a, CellFlags b) { return a = a | b; }
constexpr CellFlags& operator&=(CellFlags& a, CellFlags b) { return a = a & b; }
constexpr CellFlags& operator^=(CellFlags& a, CellFlags b) { return a = a ^ b; }

// Every bit of `wanted` is set in `flags`.
constexpr bool contains(CellFlags flags, CellFlags wanted) { return (flags & wanted) == wanted; }
// At least one bit of `wanted` is set in `flags`.
constexpr bool intersects(CellFlags flags, CellFlags wanted) { return (flags & wanted) != CellFlags::None; }

// The flags of cells that only hold room for a wide character (after it, or at the end of a line
// before one that did not fit).
inline constexpr CellFlags kSpacerFlags = CellFlags::WIDE_CHAR_SPACER | CellFlags::LEADING_WIDE_CHAR_SPACER;

// The text form of the reference-test dump: the names in declaration order joined with " | ", each
// written when all its bits are set and one of them is not yet written (so the composite names never
// appear), then any bits no name covers as "0x" and lower-case hexadecimal. No flags give "".
std::string flags_text(CellFlags flags);

}  // namespace vozizu::terminal
