/*
 * Composites a glyph's coloured coverage layers into one RGBA bitmap. A first pass takes the
 * bounding box that covers all non-empty layers. A second pass paints the layers in order onto a
 * float canvas with source-over blending, so later layers land on top. The canvas is then rounded
 * to bytes.
 */
#include "vozizu/platform/font_color_layers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace vozizu::platform {

GlyphBitmap compose_color_layers(char32_t character, std::span<const ColorLayer> layers) {
  GlyphBitmap bitmap;
  bitmap.character = character;
  bitmap.buffer.format = GlyphPixels::Format::Rgba;

  std::int32_t left = std::numeric_limits<std::int32_t>::max();
  std::int32_t top = std::numeric_limits<std::int32_t>::max();
  std::int32_t right = std::numeric_limits<std::int32_t>::min();
  std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
  for (const ColorLayer& layer : layers) {
    if (layer.width <= 0 || layer.height <= 0) continue;
    left = std::min(left, layer.x);
    top = std::min(top, layer.y);
    right = std::max(right, layer.x + layer.width);
    bottom = std::max(bottom, layer.y + layer.height);
  }
  // With no non-empty layer the bounds keep their initial extremes, so left >= right and an empty
  // RGBA bitmap is returned.
  if (left >= right || top >= bottom) return bitmap;

  bitmap.width = right - left;
  bitmap.height = bottom - top;
  bitmap.left = left;
  // The sign flips: layers spanning y from -10 to 2 give height 12 and top 10.
  bitmap.top = -top;
  const auto width = static_cast<std::size_t>(bitmap.width);
  // Painted in floating point, rounded once at the end.
  std::vector<float> canvas(width * static_cast<std::size_t>(bitmap.height) * 4, 0.0F);
  for (const ColorLayer& layer : layers) {
    if (layer.width <= 0 || layer.height <= 0) continue;
    const float alpha = std::clamp(layer.color[3], 0.0F, 1.0F);
    for (std::int32_t row = 0; row < layer.height; ++row) {
      for (std::int32_t column = 0; column < layer.width; ++column) {
        const float coverage =
            layer.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(layer.width) + column] / 255.0F;
        const float source_alpha = alpha * coverage;
        if (source_alpha <= 0.0F) continue;
        float* pixel = &canvas[(static_cast<std::size_t>(layer.y - top + row) * width +
                                static_cast<std::size_t>(layer.x - left + column)) *
                               4];
        for (int c = 0; c < 3; ++c) {
          // The result is premultiplied: half-transparent red over an empty pixel gives (0.5, 0,
          // 0, 0.5), stored as bytes (128, 0, 0, 128).
          pixel[c] = std::clamp(layer.color[c], 0.0F, 1.0F) * source_alpha + pixel[c] * (1.0F - source_alpha);
        }
        pixel[3] = source_alpha + pixel[3] * (1.0F - source_alpha);
      }
    }
  }
  bitmap.buffer.bytes.reserve(canvas.size());
  for (float value : canvas) bitmap.buffer.bytes.push_back(static_cast<std::uint8_t>(std::lround(value * 255.0F)));
  return bitmap;
}

}  // namespace vozizu::platform
