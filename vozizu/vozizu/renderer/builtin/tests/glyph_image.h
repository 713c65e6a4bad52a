#pragma once
// Test helpers: a painted glyph as a grey image, its mirror images, text art, and the cell sizes
// and characters every property is checked over.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "vozizu/renderer/builtin/builtin_font.h"

namespace vozizu::renderer::builtin_font::testing {

struct CellSize {
  int width;
  int height;
};

// Odd and even, 1x1 and tiny, wide, square and large cells.
inline const std::vector<CellSize> kCellSizes = {
    {1, 1},   {1, 2},   {2, 1},   {2, 2},   {3, 3},   {2, 5},   {3, 7},   {4, 8},   {5, 9},
    {6, 13},  {7, 15},  {8, 16},  {9, 17},  {9, 19},  {10, 20}, {11, 23}, {12, 24}, {13, 27},
    {16, 32}, {17, 35}, {20, 40}, {21, 43}, {20, 10}, {15, 15}, {32, 64}, {40, 81}, {97, 201},
};

// Every character the painter draws.
std::vector<char32_t> all_builtin_characters();

// One grey value per pixel (the first of the three bytes).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool ink(int x, int y) const { return at(x, y) != 0; }
  bool operator==(const Image&) const = default;
};

// Metrics whose truncated advance and line height are exactly the cell size.
// A cell size as the tests' case names write it, e.g. "9x19".
inline std::string size_name(CellSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The stroke width of light lines in a cell `width` pixels wide.
inline int light_stroke(int width) { return std::max(static_cast<int>(std::round(width * 0.125F)), 1); }

FontMetrics metrics_for(CellSize size, float descent = -4.0F);

std::optional<GlyphBitmap> paint(char32_t c, CellSize size);
// The glyph as an image; fails the test (and gives an empty image) when there is no glyph or the
// bitmap is malformed.
Image paint_image(char32_t c, CellSize size);

Image mirror_left_right(const Image& image);
Image mirror_top_bottom(const Image& image);

// Text art, one string per row: '#' for 255, '.' for 0, '1'..'9' for tenths of partial coverage.
std::vector<std::string> text_art(const Image& image);

std::string hex(char32_t c);

// Shows an image as text art in assertion messages.
void PrintTo(const Image& image, std::ostream* out);

}  // namespace vozizu::renderer::builtin_font::testing
