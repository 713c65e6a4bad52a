#pragma once
// Metrics of the regular face at the current size, in pixels, and the configured pixel offsets
// that the glyph cache and the built-in glyph painter take into account.

#include <cstdint>

namespace vozizu::renderer {

struct FontMetrics {
  double average_advance = 0.0;  // horizontal advance of one cell
  double line_height = 0.0;      // baseline to baseline
  float descent = 0.0F;          // lowest point below the baseline, negative
  float underline_position = 0.0F;
  float underline_thickness = 0.0F;
  float strikeout_position = 0.0F;
  float strikeout_thickness = 0.0F;
};

// The font `offset` (extra pixels per cell) or the `glyph_offset` (moves glyphs in their cell).
struct PixelOffset {
  std::int8_t x = 0;
  std::int8_t y = 0;
};

}  // namespace vozizu::renderer
