// Dispatch of the built-in glyphs: works out the cell size from the font metrics and the configured
// offsets, picks the family painter of the character, and wraps the painted canvas as a glyph
// bitmap whose placement puts it exactly on its cell once the glyph cache has applied the glyph
// offset and the descent.

#include "vozizu/renderer/builtin/builtin_font.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "vozizu/renderer/builtin/internal/canvas.h"
#include "vozizu/renderer/builtin/internal/numeric.h"
#include "vozizu/renderer/builtin/internal/painters.h"

namespace vozizu::renderer::builtin_font {
namespace {

using internal::Canvas;
using internal::CellGeometry;

// a + b for i32 values without overflow: the sum saturates.
std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

GlyphBitmap make_bitmap(char32_t character, Canvas& canvas, std::int32_t advance_x, std::int32_t advance_y,
                        std::int32_t top, std::int32_t left) {
  GlyphBitmap bitmap;
  bitmap.character = character;
  bitmap.width = canvas.width();
  bitmap.height = canvas.height();
  bitmap.top = top;
  bitmap.left = left;
  bitmap.advance = {advance_x, advance_y};
  bitmap.buffer.format = GlyphPixels::Format::Rgb;
  bitmap.buffer.bytes = canvas.take_pixels();
  return bitmap;
}

}  // namespace

namespace internal {

CellGeometry make_cell_geometry(std::int32_t width, std::int32_t height) {
  CellGeometry cell;
  cell.width = width;
  cell.height = height;
  cell.stroke = std::max(rnd_i32(static_cast<float>(width) * 0.125F), 1);
  cell.cx = static_cast<float>(width) / 2.0F;
  cell.cy = static_cast<float>(height) / 2.0F;
  return cell;
}

}  // namespace internal

bool is_builtin_glyph(char32_t c) {
  using namespace internal;
  return is_light_heavy_line(c) || is_dashed_line(c) || is_double_line(c) || is_rounded_corner(c) || is_diagonal(c) ||
         is_partial_block(c) || is_shade(c) || is_quadrant(c) || is_sextant(c) || is_powerline(c);
}

std::vector<char32_t> builtin_characters() {
  std::vector<char32_t> out;
  for (const auto& [first, last] :
       {std::pair<char32_t, char32_t>{0x2500, 0x259F}, {0x1FB00, 0x1FB3B}, {0x1FB82, 0x1FB8B}, {0xE0B0, 0xE0B3}}) {
    for (char32_t c = first; c <= last; ++c) out.push_back(c);
  }
  return out;
}

std::optional<GlyphBitmap> render_glyph(char32_t character, const FontMetrics& metrics, PixelOffset font_offset,
                                        PixelOffset glyph_offset) {
  using namespace internal;
  if (!is_builtin_glyph(character)) {
    return std::nullopt;
  }

  // The cell as the sums give it (powerline separators), and clamped to at least one pixel (the rest).
  const std::int32_t raw_width = saturating_add(trunc_i32(metrics.average_advance), font_offset.x);
  const std::int32_t raw_height = saturating_add(trunc_i32(metrics.line_height), font_offset.y);
  const std::int32_t width = std::max(raw_width, 1);
  const std::int32_t height = std::max(raw_height, 1);
  if (width > kMaxCellExtent || height > kMaxCellExtent) {
    return std::nullopt;
  }
  const CellGeometry cell = make_cell_geometry(width, height);

  // Rows of the bitmap above the baseline: the cell's height plus the (negative) descent.
  const std::int32_t descent = trunc_i32(metrics.descent);
  const std::int32_t top = saturating_add(saturating_add(height, descent), -glyph_offset.y);
  const std::int32_t left = -glyph_offset.x;

  if (is_powerline(character)) {
    if (!powerline_fits(raw_width, raw_height)) {
      return std::nullopt;
    }
    Canvas canvas(raw_width, raw_height);
    paint_powerline(canvas, cell.stroke, character);
    return make_bitmap(character, canvas, raw_width, raw_height, top, left);
  }

  if (is_diagonal(character)) {
    // s pixels above and below the cell, so that diagonals of neighbouring rows join.
    Canvas canvas(width, height + 2 * cell.stroke);
    paint_diagonal(canvas, cell, character);
    return make_bitmap(character, canvas, width, height + 2 * cell.stroke, saturating_add(top, cell.stroke), left);
  }

  Canvas canvas(width, height);
  if (is_light_heavy_line(character)) {
    paint_light_heavy_line(canvas, cell, character);
  } else if (is_dashed_line(character)) {
    paint_dashed_line(canvas, cell, character);
  } else if (is_double_line(character)) {
    paint_double_line(canvas, cell, character);
  } else if (is_rounded_corner(character)) {
    paint_rounded_corner(canvas, cell, character);
  } else if (is_partial_block(character)) {
    paint_partial_block(canvas, cell, character);
  } else if (is_shade(character)) {
    paint_shade(canvas, character);
  } else if (is_quadrant(character)) {
    paint_quadrant(canvas, cell, character);
  } else {
    paint_sextant(canvas, cell, character);
  }
  return make_bitmap(character, canvas, width, height, top, left);
}

}  // namespace vozizu::renderer::builtin_font
