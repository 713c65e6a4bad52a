#pragma once
// The highlighted hints a frame underlines, as the text renderers see them.
//
// The window's hint highlights own the real matches; the display hands the renderer these views and a callback
// that widens the damage of a line to an underlined column.

#include <cstddef>
#include <functional>
#include <optional>

#include "vozizu/renderer/draw/renderable.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell_extra.h"

namespace vozizu::renderer {

struct HintHighlight {
  // Inclusive bounds in grid coordinates (negative lines are in the history).
  terminal::Point start;
  terminal::Point end;
  std::optional<terminal::CellHyperlink> hyperlink;
};

struct HintContext {
  bool any_highlighted = false;
  const HintHighlight* highlighted = nullptr;
  const HintHighlight* vi_highlighted = nullptr;
  std::size_t display_offset = 0;
  // Called with the viewport point of every cell a hint underlines.
  std::function<void(ViewportPoint)> damage;
};

// Whether `hint` covers `cell`: the same hyperlink wherever the cell is, or, when neither has a
// hyperlink, a grid point within the hint's bounds.
bool hint_covers(const HintHighlight& hint, const RenderableCell& cell, std::size_t display_offset);

// The flags to draw `cell` with: UNDERLINE added when a highlighted hint covers it (the cell's damage
// is then widened through the context).
CellFlags flags_with_hint(const RenderableCell& cell, const HintContext& hints);

}  // namespace vozizu::renderer
