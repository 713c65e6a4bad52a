/*
 * Places the cursor at its cell's pixel origin (column and line times the cell size, plus padding)
 * and builds its line-shaped rectangles from a stroke thickness rounded to whole pixels.
 */
#include "vozizu/renderer/draw/cursor_rects.h"

#include <algorithm>
#include <cmath>

namespace vozizu::renderer {

std::vector<RenderRect> cursor_rects(const RenderableCursor& cursor, const DisplaySize& size, float thickness) {
  const float x = static_cast<float>(cursor.point.column) * size.cell_width + size.padding_x;
  const float y = static_cast<float>(cursor.point.line) * size.cell_height + size.padding_y;
  // Rounded to whole pixels with a floor of one: thickness 0.15 in a 10-pixel cell gives 2, and in
  // a 4-pixel cell round(0.6) gives 1.
  const float t = std::max(std::round(thickness * size.cell_width), 1.0F);
  const float w = static_cast<float>(cursor.width) * size.cell_width;
  const float h = size.cell_height;

  auto rect = [&](float rx, float ry, float rw, float rh) {
    return RenderRect{rx, ry, rw, rh, 1.0F, cursor.cursor_color, RectKind::Normal};
  };
  switch (cursor.shape) {
    case CursorShape::Underline: return {rect(x, y + h - t, w, t)};
    case CursorShape::Beam: return {rect(x, y, t, h)};
    case CursorShape::HollowBlock:
      return {rect(x, y, w, t), rect(x, y + h - t, w, t), rect(x, y + t, t, h - 2 * t),
              rect(x + w - t, y + t, t, h - 2 * t)};
    case CursorShape::Block:
    case CursorShape::Hidden: break;
  }
  return {};
}

}  // namespace vozizu::renderer
