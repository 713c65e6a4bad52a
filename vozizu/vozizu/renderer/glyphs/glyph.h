#pragma once
// A glyph as placed in a texture atlas: which texture holds it, where its bitmap sits in the cell
// and which part of the texture it samples.

#include <cstdint>

namespace vozizu::renderer::glyphs {

struct Glyph {
  // The atlas texture that holds the bitmap.
  std::uint32_t tex_id = 0;
  // A colour (RGBA) bitmap: the shaders take its colours instead of the text colour.
  bool multicolor = false;
  // Pixels of the bitmap's top row above the cell's bottom edge.
  std::int16_t top = 0;
  // Pixels from the cell's left edge to the bitmap's left column.
  std::int16_t left = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  // The bitmap's rectangle in the atlas, as fractions of the atlas size; uv_bot is its top row.
  float uv_bot = 0;
  float uv_left = 0;
  float uv_width = 0;
  float uv_height = 0;

  friend bool operator==(const Glyph&, const Glyph&) = default;
};

}  // namespace vozizu::renderer::glyphs
