/*
 * Resizes a glyph bitmap by area averaging: each destination pixel is the weighted sum of the
 * source pixels it overlaps. Overlaps are computed once per axis as footprints, and a pixel's
 * weight is its row weight times its column weight. scale_glyph derives the target size from a
 * factor and also scales the offsets and the advance.
 */
#include "vozizu/platform/font_glyph_resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vozizu::platform {
namespace {

// The source pixels one destination pixel covers along an axis, with the covered fraction of each.
struct Footprint {
  std::size_t first = 0;
  // One weight per covered source pixel, each being that pixel's covered length divided by the
  // step, so a footprint's weights add up to about 1.
  std::vector<double> weights;
};

// From source 3 to destination 2 the step is 1.5. Pixel 0 spans [0, 1.5) and gets first 0 with
// weights {0.667, 0.333}; pixel 1 spans [1.5, 3) and gets first 1 with weights {0.333, 0.667}.
// When enlarging from 1 to 2, each pixel covers half a source pixel and gets the single weight 1.
std::vector<Footprint> footprints(std::int32_t source, std::int32_t destination) {
  const double step = static_cast<double>(source) / destination;
  std::vector<Footprint> result(static_cast<std::size_t>(destination));
  for (std::int32_t i = 0; i < destination; ++i) {
    const double begin = i * step;
    // The clamp keeps rounding error in (i + 1) * step from reaching past the last source pixel.
    const double end = std::min<double>((i + 1) * step, source);
    Footprint& footprint = result[static_cast<std::size_t>(i)];
    footprint.first = static_cast<std::size_t>(std::floor(begin));
    for (auto pixel = static_cast<double>(footprint.first); pixel < end; pixel += 1.0) {
      const double covered = std::min(end, pixel + 1.0) - std::max(begin, pixel);
      footprint.weights.push_back(covered / step);
    }
  }
  return result;
}

}  // namespace

GlyphBitmap resample_glyph(const GlyphBitmap& bitmap, std::int32_t width, std::int32_t height) {
  // An empty bitmap comes back unchanged; a requested size below 1 is raised to 1.
  if (bitmap.width <= 0 || bitmap.height <= 0) return bitmap;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Rgba has 4 channels, and every other format is read as 3.
  const std::size_t channels = bitmap.buffer.format == GlyphPixels::Format::Rgba ? 4 : 3;
  const std::vector<Footprint> columns = footprints(bitmap.width, width);
  const std::vector<Footprint> rows = footprints(bitmap.height, height);
  const auto source_width = static_cast<std::size_t>(bitmap.width);

  GlyphBitmap result = bitmap;
  result.width = width;
  result.height = height;
  result.buffer.bytes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels, 0);
  std::vector<double> sum(channels);
  std::size_t out = 0;
  for (const Footprint& row : rows) {
    for (const Footprint& column : columns) {
      std::fill(sum.begin(), sum.end(), 0.0);
      for (std::size_t y = 0; y < row.weights.size(); ++y) {
        const std::size_t line = (row.first + y) * source_width;
        for (std::size_t x = 0; x < column.weights.size(); ++x) {
          const double weight = row.weights[y] * column.weights[x];
          const std::uint8_t* pixel = &bitmap.buffer.bytes[(line + column.first + x) * channels];
          for (std::size_t c = 0; c < channels; ++c) sum[c] += pixel[c] * weight;
        }
      }
      for (std::size_t c = 0; c < channels; ++c) {
        // Rounded and clamped, because floating-point sums can stray just outside 0..255.
        result.buffer.bytes[out++] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
      }
    }
  }
  return result;
}

GlyphBitmap scale_glyph(const GlyphBitmap& bitmap, double factor) {
  // lround rounds halves away from zero, so a width of 5 at factor 1.5 becomes 8.
  const auto scaled = [factor](std::int32_t value) { return static_cast<std::int32_t>(std::lround(value * factor)); };
  GlyphBitmap result = resample_glyph(bitmap, scaled(bitmap.width), scaled(bitmap.height));
  result.left = scaled(bitmap.left);
  result.top = scaled(bitmap.top);
  result.advance = {scaled(bitmap.advance[0]), scaled(bitmap.advance[1])};
  return result;
}

}  // namespace vozizu::platform
