/*
 * Shared test helpers: all_builtin_characters lists four inclusive code-point ranges, paint
 * renders a glyph at a cell size with zero offsets, and paint_image reduces its RGB bitmap to one
 * grey byte per pixel. The resulting Image values are what the tests compare, mirror and print.
 * PrintTo lets gtest show failing images as text_art rows.
 */
#include "glyph_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace vozizu::renderer::builtin_font::testing {

std::vector<char32_t> all_builtin_characters() {
  std::vector<char32_t> out;
  // Inclusive of `last`; every range appends to the same `out` in call order.
  auto range = [&](char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c) out.push_back(c);
  };
  range(0x2500, 0x259F);
  range(0x1FB00, 0x1FB3B);
  range(0x1FB82, 0x1FB8B);
  range(0xE0B0, 0xE0B3);
  return out;
}

FontMetrics metrics_for(CellSize size, float descent) {
  FontMetrics metrics;
  metrics.average_advance = size.width + 0.75;  // the fraction is dropped
  metrics.line_height = size.height + 0.5;
  metrics.descent = descent;
  return metrics;
}

std::optional<GlyphBitmap> paint(char32_t c, CellSize size) {
  return render_glyph(c, metrics_for(size), PixelOffset{}, PixelOffset{});
}

Image paint_image(char32_t c, CellSize size) {
  auto bitmap = paint(c, size);
  if (!bitmap) {
    ADD_FAILURE() << "no glyph for " << hex(c) << " at " << size.width << "x" << size.height;
    // The failure is non-fatal, so the caller keeps running with a 0x0 image.
    return {};
  }
  // The product is taken in size_t so that large cells cannot overflow int before the size check.
  const std::size_t count = static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height);
  if (bitmap->buffer.format != GlyphPixels::Format::Rgb || bitmap->buffer.bytes.size() != count * 3) {
    ADD_FAILURE() << "malformed bitmap for " << hex(c);
    return {};
  }
  Image image{bitmap->width, bitmap->height, std::vector<std::uint8_t>(count)};
  for (std::size_t i = 0; i < count; ++i) {
    // Only the first byte of each triple is kept; builtin_font_test checks that the three are
    // equal.
    image.pixels[i] = bitmap->buffer.bytes[i * 3];
  }
  return image;
}

Image mirror_left_right(const Image& image) {
  Image out = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * image.width + x] = image.at(image.width - 1 - x, y);
  return out;
}

Image mirror_top_bottom(const Image& image) {
  Image out = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * image.width + x] = image.at(x, image.height - 1 - y);
  return out;
}

std::vector<std::string> text_art(const Image& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height; ++y) {
    std::string row;
    for (int x = 0; x < image.width; ++x) {
      const int v = image.at(x, y);
      // The clamp keeps faint coverage visible and near-full coverage below '#': v = 10 gives 100
      // / 255 = 0, clamped to '1'; v = 128 gives 1280 / 255 = 5, so '5'.
      row += v == 255 ? '#' : v == 0 ? '.' : static_cast<char>('0' + std::clamp(v * 10 / 255, 1, 9));
    }
    rows.push_back(row);
  }
  return rows;
}

std::string hex(char32_t c) {
  char buffer[16];
  // At least four hex digits, widening as needed: 0x1FB00 prints as "U+1FB00".
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

void PrintTo(const Image& image, std::ostream* out) {
  *out << image.width << "x" << image.height;
  for (const std::string& row : text_art(image)) *out << "\n    " << row;
}

}  // namespace vozizu::renderer::builtin_font::testing
