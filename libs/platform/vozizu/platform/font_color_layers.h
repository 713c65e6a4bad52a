#pragma once
// A colour glyph made of layers: each layer is a monochrome glyph's coverage painted in one colour,
// the layers stacked in order, the first at the bottom (how fonts with colour layer tables describe
// emoji). The result is one premultiplied RGBA bitmap covering every layer.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "vozizu/platform/font_glyph_bitmap.h"

namespace vozizu::platform {

struct ColorLayer {
  // The coverage bitmap's top-left pixel relative to the pen position on the baseline, y down (so a
  // layer above the baseline has a negative `y`).
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> coverage;  // one byte per pixel, rows top to bottom
  std::array<float, 4> color{};        // red, green, blue, alpha, 0 to 1, not premultiplied
};

// The layers painted over one another (source over, in order) into a premultiplied RGBA bitmap
// whose `left` and `top` place it like a rasterized glyph; advance zero. An empty bitmap when no
// layer has pixels.
GlyphBitmap compose_color_layers(char32_t character, std::span<const ColorLayer> layers);

}  // namespace vozizu::platform
