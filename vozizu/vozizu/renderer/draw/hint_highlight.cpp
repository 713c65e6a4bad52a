/*
 * Decides which cells a highlighted hint underlines. hint_covers matches one cell against one
 * hint, and flags_with_hint tries the two hints in turn, reporting each underlined cell to the
 * damage callback.
 */
#include "vozizu/renderer/draw/hint_highlight.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vozizu::renderer {

bool hint_covers(const HintHighlight& hint, const RenderableCell& cell, std::size_t display_offset) {
  const terminal::CellHyperlink* link = nullptr;
  if (cell.extra && cell.extra->hyperlink) link = &*cell.extra->hyperlink;
  // A hyperlink hint matches any cell with an equal link; a linked cell never matches a hint
  // without a link.
  if (hint.hyperlink) return link != nullptr && *link == *hint.hyperlink;
  if (link != nullptr) return false;
  // Viewport lines are small; saturate rather than wrap on absurd values.
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  const auto line = static_cast<std::int32_t>(std::min(cell.point.line, kMax)) -
                    static_cast<std::int32_t>(std::min(display_offset, kMax));
  const terminal::Point point{terminal::Line{line}, terminal::Column{cell.point.column}};
  return hint.start <= point && point <= hint.end;
}

CellFlags flags_with_hint(const RenderableCell& cell, const HintContext& hints) {
  if (!hints.any_highlighted) return cell.flags;
  for (const HintHighlight* hint : {hints.highlighted, hints.vi_highlighted}) {
    if (hint != nullptr && hint_covers(*hint, cell, hints.display_offset)) {
      if (hints.damage) hints.damage(cell.point);
      return cell.flags | CellFlags::UNDERLINE;
    }
  }
  return cell.flags;
}

}  // namespace vozizu::renderer
