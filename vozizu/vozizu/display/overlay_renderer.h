#pragma once
// What the overlays hand to the renderer: plain rectangles and strings of cells.
//
// The frame drawing implements `OverlayRenderer` over the GL renderer; tests record the calls.

#include <cstddef>
#include <string>
#include <vector>

#include "vozizu/color/rgb.h"

namespace vozizu::display {

// A filled rectangle in window pixels from the top-left corner.
struct OverlayRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  Rgb color;
  float alpha = 1.0f;

  friend bool operator==(const OverlayRect&, const OverlayRect&) = default;
};

// Characters placed one per column from a grid point; line `screen_lines` is the line just below
// the grid.
struct TextRun {
  std::size_t line = 0;
  std::size_t column = 0;
  Rgb fg;
  Rgb bg;
  std::u32string text;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

class OverlayRenderer {
 public:
  virtual ~OverlayRenderer() = default;
  virtual void draw_rects(std::vector<OverlayRect> rects) = 0;
  virtual void draw_string(TextRun run) = 0;
};

}  // namespace vozizu::display
