#pragma once
// Metrics of the regular face at the current size, in pixels (the rasterizer's record), and the
// configured pixel offsets that the glyph cache and the built-in glyph painter take into account.

#include <cstdint>

#include "vozizu/platform/font_metrics.h"

namespace vozizu::renderer {

using FontMetrics = platform::FontMetrics;

// The font `offset` (extra pixels per cell) or the `glyph_offset` (moves glyphs in their cell).
struct PixelOffset {
  std::int8_t x = 0;
  std::int8_t y = 0;
};

}  // namespace vozizu::renderer
