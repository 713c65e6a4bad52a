// Glyph bitmaps resampled to other sizes and colour glyphs composed of layers: exact pixel values on
// small bitmaps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vozizu/platform/font_color_layers.h"
#include "vozizu/platform/font_glyph_resample.h"

namespace vozizu::platform {
namespace {

using ::testing::ElementsAreArray;

// A grey coverage bitmap (the value repeated in R, G and B) of one row per inner vector.
GlyphBitmap grey(const std::vector<std::vector<std::uint8_t>>& rows) {
  GlyphBitmap bitmap;
  bitmap.height = static_cast<std::int32_t>(rows.size());
  bitmap.width = static_cast<std::int32_t>(rows.front().size());
  for (const auto& row : rows) {
    for (std::uint8_t value : row) bitmap.buffer.bytes.insert(bitmap.buffer.bytes.end(), {value, value, value});
  }
  return bitmap;
}

// The R channel of each pixel of an RGB bitmap.
std::vector<int> red_of(const GlyphBitmap& bitmap) {
  std::vector<int> values;
  for (std::size_t i = 0; i < bitmap.buffer.bytes.size(); i += 3) values.push_back(bitmap.buffer.bytes[i]);
  return values;
}

TEST(ResampleGlyph, EachPixelIsTheAreaWeightedMeanOfWhatItCovers) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> rows;
    std::int32_t width;
    std::int32_t height;
    std::vector<int> expected;
  };
  for (const Case& test : {
           Case{"halved", {{0, 255, 0, 255}, {255, 255, 0, 0}}, 2, 1, {191, 64}},
           // 3 -> 2: the middle pixel is shared half and half.
           Case{"three to two", {{0, 90, 180}}, 2, 1, {30, 150}},
           Case{"repeated when growing", {{10, 200}}, 4, 1, {10, 10, 200, 200}},
           Case{"one to three, growing by a fraction", {{0, 90}}, 3, 1, {0, 45, 90}},
           Case{"at least one pixel", {{40, 80}, {120, 160}}, 0, 0, {100}},
       }) {
    SCOPED_TRACE(test.name);
    const GlyphBitmap resampled = resample_glyph(grey(test.rows), test.width, test.height);
    EXPECT_EQ(resampled.width, std::max(test.width, 1));
    EXPECT_EQ(resampled.height, std::max(test.height, 1));
    ASSERT_EQ(resampled.buffer.bytes.size(), test.expected.size() * 3);
    EXPECT_THAT(red_of(resampled), ElementsAreArray(test.expected));
  }
}

TEST(ResampleGlyph, PremultipliedColourStaysPremultipliedAtTransparentEdges) {
  GlyphBitmap bitmap;
  bitmap.width = 2;
  bitmap.height = 1;
  bitmap.buffer.format = GlyphPixels::Format::Rgba;
  bitmap.buffer.bytes = {0, 0, 0, 0, 240, 120, 0, 240};  // transparent, then opaque-ish orange
  bitmap.left = 3;
  bitmap.top = 7;
  const GlyphBitmap resampled = resample_glyph(bitmap, 1, 1);
  EXPECT_THAT(resampled.buffer.bytes, ElementsAreArray({120, 60, 0, 120}));
  EXPECT_EQ(resampled.buffer.format, GlyphPixels::Format::Rgba);
  EXPECT_EQ(resampled.left, 3);  // placement is the caller's
  EXPECT_EQ(resampled.top, 7);
}

TEST(ScaleGlyph, ScalesPixelsAndPlacementTogether) {
  // A colour strike of 136 x 128 pixels at 109 pixels per em drawn at 15 pixels per em.
  GlyphBitmap strike;
  strike.width = 136;
  strike.height = 128;
  strike.top = 101;
  strike.left = 0;
  strike.advance = {136, 0};
  strike.buffer.format = GlyphPixels::Format::Rgba;
  strike.buffer.bytes.assign(136 * 128 * 4, 255);
  const GlyphBitmap scaled = scale_glyph(strike, 15.0 / 109.0);
  EXPECT_EQ(scaled.width, 19);
  EXPECT_EQ(scaled.height, 18);
  EXPECT_EQ(scaled.top, 14);
  EXPECT_EQ(scaled.left, 0);
  EXPECT_EQ(scaled.advance[0], 19);
  EXPECT_EQ(scaled.buffer.bytes.size(), 19U * 18U * 4U);
  EXPECT_EQ(scaled.buffer.bytes.back(), 255);  // a uniform image stays uniform

  GlyphBitmap space;
  space.advance = {10, 0};
  EXPECT_EQ(scale_glyph(space, 0.5).advance[0], 5);
  EXPECT_TRUE(scale_glyph(space, 0.5).buffer.bytes.empty());
}

ColorLayer layer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint8_t coverage,
                 std::array<float, 4> color) {
  return ColorLayer{
      x, y, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), coverage), color};
}

TEST(ComposeColorLayers, LayersStackInOrderIntoOnePremultipliedBitmap) {
  const std::vector<ColorLayer> layers{
      layer(0, -4, 2, 2, 255, {1, 0, 0, 1}),     // opaque red, pixels (0..1, -4..-3)
      layer(1, -3, 2, 2, 255, {0, 0, 1, 0.5F}),  // half-transparent blue over its corner
      layer(0, -1, 1, 1, 128, {0, 1, 0, 1}),     // green at half coverage, alone
  };
  const GlyphBitmap bitmap = compose_color_layers(U'\U0001F600', layers);
  EXPECT_EQ(bitmap.character, U'\U0001F600');
  EXPECT_EQ(bitmap.buffer.format, GlyphPixels::Format::Rgba);
  EXPECT_EQ(bitmap.left, 0);
  EXPECT_EQ(bitmap.top, 4);
  ASSERT_EQ(bitmap.width, 3);
  ASSERT_EQ(bitmap.height, 4);
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 3 + static_cast<std::size_t>(x)) * 4;
    return std::vector<int>(bitmap.buffer.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                            bitmap.buffer.bytes.begin() + static_cast<std::ptrdiff_t>(i + 4));
  };
  EXPECT_THAT(at(0, 0), ElementsAreArray({255, 0, 0, 255}));    // red alone
  EXPECT_THAT(at(1, 1), ElementsAreArray({128, 0, 128, 255}));  // blue at half over red
  EXPECT_THAT(at(2, 1), ElementsAreArray({0, 0, 128, 128}));    // blue at half over nothing
  EXPECT_THAT(at(2, 0), ElementsAreArray({0, 0, 0, 0}));        // outside every layer
  EXPECT_THAT(at(0, 3), ElementsAreArray({0, 128, 0, 128}));    // green at half coverage
}

TEST(ComposeColorLayers, NoPixelsGiveAnEmptyBitmap) {
  const std::vector<ColorLayer> layers{layer(3, -2, 0, 0, 255, {1, 1, 1, 1})};
  const GlyphBitmap bitmap = compose_color_layers(U'x', layers);
  EXPECT_EQ(bitmap.width, 0);
  EXPECT_EQ(bitmap.height, 0);
  EXPECT_TRUE(bitmap.buffer.bytes.empty());
  EXPECT_EQ(compose_color_layers(U'x', {}).width, 0);
}

}  // namespace
}  // namespace vozizu::platform
