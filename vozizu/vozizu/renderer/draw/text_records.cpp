/*
 * Turns one cell and its glyph into the records the text renderers hand the driver. One form is an
 * instance addressed by 16-bit column and row; the other is the four corner vertices of a quad in
 * pixels. Both carry the foreground, the background and its alpha as a byte, plus a colour flag
 * taken from the glyph. Wideness comes from the `flags` argument rather than the cell's own flags.
 */
#include "vozizu/renderer/draw/text_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {

// Returns nothing when the column or line exceeds 65535, so the 16-bit casts below cannot wrap and
// the caller leaves that cell out. COLORED comes from a multicolour glyph and WIDE_CHAR from
// `flags`.
std::optional<InstanceData> make_instance(const RenderableCell& cell, CellFlags flags, const Glyph& glyph) {
  constexpr std::size_t kMax = std::numeric_limits<std::uint16_t>::max();
  if (cell.point.column > kMax || cell.point.line > kMax) return std::nullopt;
  std::uint8_t glyph_flags = glyph.multicolor ? COLORED : 0;
  if (terminal::contains(flags, CellFlags::WIDE_CHAR)) glyph_flags |= WIDE_CHAR;
  return InstanceData{
      static_cast<std::uint16_t>(cell.point.column),
      static_cast<std::uint16_t>(cell.point.line),
      glyph.left,
      glyph.top,
      glyph.width,
      glyph.height,
      glyph.uv_left,
      glyph.uv_bot,
      glyph.uv_width,
      glyph.uv_height,
      cell.fg.r,
      cell.fg.g,
      cell.fg.b,
      glyph_flags,
      cell.bg.r,
      cell.bg.g,
      cell.bg.b,
      alpha_byte(cell.bg_alpha),
  };
}

void make_quad(const RenderableCell& cell, CellFlags flags, const Glyph& glyph, float cell_width, float cell_height,
               TextVertex out[4]) {
  // Whole pixels, as the instanced program places cells at column x cell width.
  const float cw = std::trunc(cell_width);
  // Truncated, so 8.9 × 16.2 becomes 8 × 16 and quad edges match the instanced program's
  // whole-pixel cell positions.
  const float ch = std::trunc(cell_height);
  // A wide cell's quad spans two cells, but the glyph keeps its own width.
  const float cells = terminal::contains(flags, CellFlags::WIDE_CHAR) ? 2.0F : 1.0F;
  const float column = static_cast<float>(cell.point.column);
  const float line = static_cast<float>(cell.point.line);
  const float x = column * cw;
  const float right = (column + cells) * cw;
  const float top = line * ch;
  const float bottom = (line + 1.0F) * ch;
  const float gx = x + glyph.left;
  // `glyph.top` is measured up from the cell's bottom, e.g. 16 - 12 = 4 for the top of a glyph in
  // a cell 16 high.
  const float gy = bottom - glyph.top;
  const float gw = glyph.width;
  const float gh = glyph.height;

  const std::uint8_t colored = glyph.multicolor ? 1 : 0;
  const std::uint8_t bg_a = alpha_byte(cell.bg_alpha);
  auto vertex = [&](float vx, float vy, float vgx, float vgy, float u, float v) {
    return TextVertex{vx,        vy,        vgx,     vgy,       u,         v,         cell.fg.r,
                      cell.fg.g, cell.fg.b, colored, cell.bg.r, cell.bg.g, cell.bg.b, bg_a};
  };
  // Corners run bottom-left, top-left, top-right, bottom-right. The bottom edge takes v = uv_bot +
  // uv_height and the right edge u = uv_left + uv_width.
  out[0] = vertex(x, bottom, gx, gy + gh, glyph.uv_left, glyph.uv_bot + glyph.uv_height);
  out[1] = vertex(x, top, gx, gy, glyph.uv_left, glyph.uv_bot);
  out[2] = vertex(right, top, gx + gw, gy, glyph.uv_left + glyph.uv_width, glyph.uv_bot);
  out[3] = vertex(right, bottom, gx + gw, gy + gh, glyph.uv_left + glyph.uv_width, glyph.uv_bot + glyph.uv_height);
}

}  // namespace vozizu::renderer
