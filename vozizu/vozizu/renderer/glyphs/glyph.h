#pragma once
// A glyph placed in a texture atlas: what the glyph cache keeps per character and what the text
// renderers draw a cell from (bind `tex_id`, sample the uv rectangle).

#include <cstdint>

namespace vozizu::renderer {

struct Glyph {
  std::uint32_t tex_id = 0;  // GL texture name of the atlas holding the bitmap
  bool multicolor = false;   // a colour (RGBA) glyph: drawn with its own colours, not the text colour
  std::int16_t top = 0;      // top row, in pixels above the bottom of the cell
  std::int16_t left = 0;     // left column, in pixels right of the cell's left edge
  std::int16_t width = 0;
  std::int16_t height = 0;
  float uv_bot = 0.0F;  // y of the bitmap's top row in the atlas / atlas height
  float uv_left = 0.0F;
  float uv_width = 0.0F;
  float uv_height = 0.0F;

  bool operator==(const Glyph&) const = default;
};

// The glyph that draws nothing: zero size, in the atlas `tex_id`.
inline Glyph empty_glyph(std::uint32_t tex_id) {
  Glyph glyph;
  glyph.tex_id = tex_id;
  return glyph;
}

}  // namespace vozizu::renderer
