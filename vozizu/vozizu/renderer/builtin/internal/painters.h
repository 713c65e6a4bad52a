#pragma once
// The painters of the glyph families. Each paints one character of its family into a canvas the
// caller made (all zero); the caller decides the family and the canvas size.

#include <cstdint>

#include "vozizu/renderer/builtin/internal/canvas.h"

namespace vozizu::renderer::builtin_font::internal {

// The cell a glyph is painted for.
struct CellGeometry {
  std::int32_t width = 1;   // W, at least 1
  std::int32_t height = 1;  // H, at least 1
  std::int32_t stroke = 1;  // light stroke s = rnd(W / 8), at least 1; heavy strokes are 2s
  float cx = 0.5F;          // W / 2
  float cy = 0.5F;          // H / 2
};

CellGeometry make_cell_geometry(std::int32_t width, std::int32_t height);

// U+2500-U+2503, U+250C-U+254B, U+2574-U+257F.
bool is_light_heavy_line(char32_t c);
void paint_light_heavy_line(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+2504-U+250B, U+254C-U+254F.
bool is_dashed_line(char32_t c);
void paint_dashed_line(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+2550-U+256C.
bool is_double_line(char32_t c);
void paint_double_line(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+256D-U+2570.
bool is_rounded_corner(char32_t c);
void paint_rounded_corner(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+2571-U+2573; the canvas is W x (H + 2s).
bool is_diagonal(char32_t c);
void paint_diagonal(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+2580-U+2587, U+2589-U+2590, U+2594, U+2595, U+1FB82-U+1FB8B.
bool is_partial_block(char32_t c);
void paint_partial_block(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+2588, U+2591-U+2593.
bool is_shade(char32_t c);
void paint_shade(Canvas& canvas, char32_t c);

// U+2596-U+259F.
bool is_quadrant(char32_t c);
void paint_quadrant(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+1FB00-U+1FB3B.
bool is_sextant(char32_t c);
void paint_sextant(Canvas& canvas, const CellGeometry& cell, char32_t c);

// U+E0B0-U+E0B3. These use the cell size without the lower bound of 1; powerline_fits says whether
// a separator is drawn at all in such a cell.
bool is_powerline(char32_t c);
bool powerline_fits(std::int32_t width, std::int32_t height);
void paint_powerline(Canvas& canvas, std::int32_t stroke, char32_t c);

}  // namespace vozizu::renderer::builtin_font::internal
