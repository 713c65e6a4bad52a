#pragma once
// Metrics of one face at one size, in pixels, as the font rasterizer reports them; the renderer
// derives the cell size and the underline and strikeout lines from them.

namespace vozizu::platform {

struct FontMetrics {
  double average_advance = 0.0;  // horizontal advance of one cell
  double line_height = 0.0;      // baseline to baseline (ascent + descent + line gap)
  float descent = 0.0F;          // lowest point below the baseline, negative
  float underline_position = 0.0F;
  float underline_thickness = 0.0F;
  float strikeout_position = 0.0F;
  float strikeout_thickness = 0.0F;
};

}  // namespace vozizu::platform
