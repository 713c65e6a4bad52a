#pragma once
// A glyph image before it is placed in a texture atlas: what the font rasterizer and the built-in
// glyph painter deliver and what the atlas uploads.

#include <array>
#include <cstdint>
#include <vector>

namespace vozizu::platform {

// The pixels of a glyph, rows top to bottom, tightly packed.
struct GlyphPixels {
  enum class Format : std::uint8_t {
    Rgb,   // three bytes per pixel: coverage per colour channel of a monochrome glyph
    Rgba,  // four bytes per pixel: a colour glyph (emoji), its colours premultiplied by its alpha
  };
  Format format = Format::Rgb;
  std::vector<std::uint8_t> bytes;
};

struct GlyphBitmap {
  char32_t character = U' ';
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Height of the top row above the baseline as the rasterizer gives it (the glyph cache later
  // re-bases it on the bottom of the cell).
  std::int32_t top = 0;
  // Distance from the pen position (the cell's left edge) to the leftmost column.
  std::int32_t left = 0;
  // Horizontal and vertical advance.
  std::array<std::int32_t, 2> advance{0, 0};
  GlyphPixels buffer;
};

}  // namespace vozizu::platform
