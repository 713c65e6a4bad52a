// Rounded corners (U+256D-U+2570) and diagonals (U+2571-U+2573).
//
// Rounded corners: the arc up and left (U+256F) is painted as a quarter ring of width s whose centre
// lies on the top or left edge of the cell, placed so that its ends meet the vertical stroke at cx
// and the horizontal stroke at cy; both rims are anti-aliased by the distance of the pixel from the
// ring. A straight piece carries the ring's end on to the cell edge along the longer side. The other
// three corners are mirror images of it; when the stroke and the cell extent differ in parity the
// stroke is off-centre by half a pixel, and the mirror axis moves with it, so that the strokes of a
// mirrored corner still line up with the straight lines of the same cell size.
//
// Diagonals: 2s anti-aliased lines half a pixel apart, together s pixels thick, on a canvas s pixels
// taller than the cell at the top and at the bottom, so that the diagonals of neighbouring rows run
// into one another.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vozizu/renderer/builtin/internal/numeric.h"
#include "vozizu/renderer/builtin/internal/painters.h"

namespace vozizu::renderer::builtin_font::internal {

bool is_rounded_corner(char32_t c) { return c >= 0x256D && c <= 0x2570; }

void paint_rounded_corner(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  const std::int32_t w = cell.width;
  const std::int32_t h = cell.height;
  const std::int32_t s = cell.stroke;
  const float stroke = static_cast<float>(s);
  const std::int32_t small = std::min(w, h);
  const std::int32_t large = std::max(w, h);

  const float radius = static_cast<float>(s + small) / 2.0F;
  const float centre_shift = (small % 2) != (s % 2) ? 0.5F : 0.0F;
  float offset = static_cast<float>(large) / 2.0F - radius + stroke / 2.0F;
  if ((large % 2) == (s % 2) && (w % 2) != (h % 2)) {
    offset += 1.0F;
  }
  const bool tall = h > w;
  const float x_off = tall ? 0.0F : offset;
  const float y_off = tall ? offset : 0.0F;

  // The quarter ring around (x_off, y_off), reaching down and to the right.
  const std::int32_t n = (s + small) - (s + small) / 2;
  const float inner = radius - stroke;
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      const float d = std::hypot(static_cast<float>(j), static_cast<float>(i)) + centre_shift;
      float coverage = 0.0F;
      if (d < inner - 1.0F) {
        coverage = 0.0F;
      } else if (d < inner) {
        coverage = d + 1.0F - inner;
      } else if (d < radius - 1.0F) {
        coverage = 1.0F;
      } else if (d < radius) {
        coverage = radius - d;
      }
      const float value = std::clamp(coverage * 255.0F, 0.0F, 255.0F);
      canvas.blend(trunc_i32(static_cast<float>(j) + x_off), trunc_i32(static_cast<float>(i) + y_off),
                   static_cast<std::uint8_t>(value));
    }
  }

  // The straight piece from the ring's end to the cell edge.
  if (tall) {
    canvas.draw_rect(cell.cx - stroke / 2.0F, 0.0F, stroke, y_off);
  } else {
    canvas.draw_rect(0.0F, cell.cy - stroke / 2.0F, x_off, stroke);
  }

  if (c == 0x2570 || c == 0x256D) {  // arcs to the right
    canvas.mirror_columns((s % 2) != (w % 2));
  }
  if (c == 0x256E || c == 0x256D) {  // arcs downwards
    canvas.mirror_rows((s % 2) != (h % 2));
  }
}

bool is_diagonal(char32_t c) { return c >= 0x2571 && c <= 0x2573; }

void paint_diagonal(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  const float w = static_cast<float>(cell.width);
  const float h = static_cast<float>(cell.height);
  const float s = static_cast<float>(cell.stroke);
  const float slope = (h + s) / w;
  const float run = w + 1.0F;
  for (std::int32_t k = 0; k < 2 * cell.stroke; ++k) {
    const float shift = static_cast<float>(k) / 2.0F;
    if (c == 0x2571 || c == 0x2573) {  // upper right to lower left
      const float y0 = h + 2.0F * s - shift;
      canvas.draw_line(0.0F, y0, run, y0 - slope * run);
    }
    if (c == 0x2572 || c == 0x2573) {  // upper left to lower right
      const float y0 = s + shift;
      canvas.draw_line(0.0F, y0, run, y0 + slope * run);
    }
  }
}

}  // namespace vozizu::renderer::builtin_font::internal
