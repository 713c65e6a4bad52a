/*
 * Renders cell flags as the reference-test dump text. It walks a name table against the set of
 * bits not yet written.
 */
#include "vozizu/terminal/term/cell_flags.h"

#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace vozizu::terminal {
namespace {

// Every composite name (BOLD_ITALIC, DIM_BOLD, ALL_UNDERLINES) comes after all of its parts. This
// order is what keeps composites from ever being written. The 0x8000 bit has no name.
constexpr std::array<std::pair<std::string_view, CellFlags>, 18> kFlagNames{{
    {"INVERSE", CellFlags::INVERSE},
    {"BOLD", CellFlags::BOLD},
    {"ITALIC", CellFlags::ITALIC},
    {"BOLD_ITALIC", CellFlags::BOLD_ITALIC},
    {"UNDERLINE", CellFlags::UNDERLINE},
    {"WRAPLINE", CellFlags::WRAPLINE},
    {"WIDE_CHAR", CellFlags::WIDE_CHAR},
    {"WIDE_CHAR_SPACER", CellFlags::WIDE_CHAR_SPACER},
    {"DIM", CellFlags::DIM},
    {"DIM_BOLD", CellFlags::DIM_BOLD},
    {"HIDDEN", CellFlags::HIDDEN},
    {"STRIKEOUT", CellFlags::STRIKEOUT},
    {"LEADING_WIDE_CHAR_SPACER", CellFlags::LEADING_WIDE_CHAR_SPACER},
    {"DOUBLE_UNDERLINE", CellFlags::DOUBLE_UNDERLINE},
    {"UNDERCURL", CellFlags::UNDERCURL},
    {"DOTTED_UNDERLINE", CellFlags::DOTTED_UNDERLINE},
    {"DASHED_UNDERLINE", CellFlags::DASHED_UNDERLINE},
    {"ALL_UNDERLINES", CellFlags::ALL_UNDERLINES},
}};

}  // namespace

std::string flags_text(CellFlags flags) {
  std::string text;
  CellFlags unwritten = flags;
  for (const auto& [name, value] : kFlagNames) {
    // For example, 0x8006 writes "BOLD" and "ITALIC"; BOLD_ITALIC then meets no unwritten bit and
    // is skipped; the leftover is written as "0x8000".
    if (contains(flags, value) && intersects(unwritten, value)) {
      if (!text.empty()) text += " | ";
      text += name;
      unwritten &= ~value;
    }
  }
  if (unwritten != CellFlags::None) {
    if (!text.empty()) text += " | ";
    text += fmt::format("0x{:x}", bits(unwritten));
  }
  return text;
}

}  // namespace vozizu::terminal
