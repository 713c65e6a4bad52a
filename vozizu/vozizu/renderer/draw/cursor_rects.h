#pragma once
// The rectangles of a cursor drawn as lines: underline, beam and hollow block. A block cursor is
// drawn by recolouring its cell, and a hidden one not at all; both give no rectangles.

#include <vector>

#include "vozizu/renderer/draw/render_rect.h"
#include "vozizu/renderer/draw/renderable.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {

// `thickness` is a fraction of the cell width; the lines are at least one pixel thick.
std::vector<RenderRect> cursor_rects(const RenderableCursor& cursor, const DisplaySize& size, float thickness);

}  // namespace vozizu::renderer
