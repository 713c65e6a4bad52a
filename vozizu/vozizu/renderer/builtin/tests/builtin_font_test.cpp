// What every built-in glyph promises its caller, the glyph cache: a bitmap of exactly the cell size
// (the diagonals s pixels taller at both ends), RGB coverage with three equal bytes, placed so that
// it lands on its cell once the glyph offset and the descent are applied; no glyph for characters
// outside the set. Run under AddressSanitizer, the all-sizes sweep also proves that no painter
// writes outside its canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glyph_image.h"
#include "vozizu/renderer/builtin/builtin_font.h"

namespace vozizu::renderer::builtin_font {
namespace {

using testing::CellSize;
using testing::hex;
using testing::kCellSizes;
using testing::metrics_for;
using testing::paint;
using testing::paint_image;

bool is_diagonal(char32_t c) { return c >= 0x2571 && c <= 0x2573; }
bool is_powerline(char32_t c) { return c >= 0xE0B0 && c <= 0xE0B3; }
using testing::light_stroke;

TEST(BuiltinFont, EveryCharacterAtEveryCellSizeGivesACellSizedCoverageBitmap) {
  for (CellSize size : kCellSizes) {
    for (char32_t c : testing::all_builtin_characters()) {
      SCOPED_TRACE(hex(c) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
      ASSERT_TRUE(is_builtin_glyph(c));
      auto bitmap = paint(c, size);
      const int mid = (size.height + 1) / 2;
      if (is_powerline(c) && (mid - 1) - size.width >= 2) {
        EXPECT_FALSE(bitmap.has_value()) << "the separator does not fit this cell";
        continue;
      }
      ASSERT_TRUE(bitmap.has_value());
      const int s = light_stroke(size.width);
      const int extra = is_diagonal(c) ? 2 * s : 0;
      EXPECT_EQ(bitmap->character, c);
      EXPECT_EQ(bitmap->width, size.width);
      EXPECT_EQ(bitmap->height, size.height + extra);
      EXPECT_EQ(bitmap->advance[0], size.width);
      EXPECT_EQ(bitmap->advance[1], size.height + extra);
      EXPECT_EQ(bitmap->left, 0);
      EXPECT_EQ(bitmap->top, size.height - 4 + extra / 2);  // descent -4, glyph offset 0
      ASSERT_EQ(bitmap->buffer.format, GlyphPixels::Format::Rgb);
      ASSERT_EQ(bitmap->buffer.bytes.size(), static_cast<std::size_t>(bitmap->width) * bitmap->height * 3);
      bool any_ink = false;
      for (std::size_t i = 0; i < bitmap->buffer.bytes.size(); i += 3) {
        ASSERT_EQ(bitmap->buffer.bytes[i], bitmap->buffer.bytes[i + 1]);
        ASSERT_EQ(bitmap->buffer.bytes[i], bitmap->buffer.bytes[i + 2]);
        any_ink = any_ink || bitmap->buffer.bytes[i] != 0;
      }
      // Every glyph shows something once the cell has room for it: in one pixel a half line or a
      // lower block has nowhere to go, and a separator needs three rows.
      // A sextant of the bottom third alone has no row of its own below three rows either.
      const bool needs_three_rows = is_powerline(c) || (c >= 0x1FB00 && c <= 0x1FB3B);
      if (size.width >= 2 && size.height >= 2 && !(needs_three_rows && size.height < 3)) {
        EXPECT_TRUE(any_ink);
      }
    }
  }
}

TEST(BuiltinFont, CharactersOutsideTheSetGiveNoGlyph) {
  for (char32_t c : {U'A', U' ', char32_t{0}, char32_t{0x24FF}, char32_t{0x25A0}, char32_t{0x1FAFF}, char32_t{0x1FB3C},
                     char32_t{0x1FB81}, char32_t{0x1FB8C}, char32_t{0xE0AF}, char32_t{0xE0B4}, char32_t{0x10FFFF},
                     char32_t{0xFFFFFFFF}}) {
    SCOPED_TRACE(hex(c));
    EXPECT_FALSE(is_builtin_glyph(c));
    EXPECT_FALSE(paint(c, {10, 20}).has_value());
  }
}

TEST(BuiltinFont, OffsetsWidenTheCellAndPlaceTheGlyphOnIt) {
  FontMetrics metrics = metrics_for({10, 20}, -4.6F);  // the descent truncates to -4
  for (char32_t c : {char32_t{0x2500}, char32_t{0x2571}, char32_t{0x2588}, char32_t{0xE0B0}}) {
    SCOPED_TRACE(hex(c));
    const PixelOffset font_offset{2, -3};
    const PixelOffset glyph_offset{-5, 7};
    auto bitmap = render_glyph(c, metrics, font_offset, glyph_offset);
    ASSERT_TRUE(bitmap.has_value());
    const int w = 12;
    const int h = 17;
    const int s = light_stroke(w);
    const int extra = is_diagonal(c) ? s : 0;
    EXPECT_EQ(bitmap->width, w);
    EXPECT_EQ(bitmap->height, h + 2 * extra);
    EXPECT_EQ(bitmap->left, 5);
    EXPECT_EQ(bitmap->top, h - 4 - 7 + extra);
    // What the glyph cache does before upload: the glyph then starts at the cell's left edge and
    // its top is `h` (plus the overhang) above the bottom of the cell.
    const int placed_left = bitmap->left + glyph_offset.x;
    const int placed_top = bitmap->top + glyph_offset.y - static_cast<int>(std::trunc(metrics.descent));
    EXPECT_EQ(placed_left, 0);
    EXPECT_EQ(placed_top, h + extra);
  }
}

TEST(BuiltinFont, DegenerateMetricsNeitherCrashNorAllocateWithoutBound) {
  struct Case {
    const char* name;
    double advance;
    double line_height;
    PixelOffset font_offset;
    bool glyph;  // for U+2500
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"zero metrics", 0.0, 0.0, {}, true},             // clamped to 1x1
      {"NaN metrics", nan, nan, {}, true},              // NaN truncates to 0
      {"negative sums", 3.0, 4.0, {-100, -100}, true},  // clamped to 1x1
      {"infinite advance", inf, 20.0, {}, false},       // saturates: too large
      {"huge line height", 10.0, 1e12, {}, false},
      {"saturated plus offset", 1e300, 1e300, {127, 127}, false},
      {"negative infinity", -inf, -inf, {-128, -128}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FontMetrics metrics;
    metrics.average_advance = test.advance;
    metrics.line_height = test.line_height;
    metrics.descent = std::numeric_limits<float>::quiet_NaN();
    for (char32_t c : testing::all_builtin_characters()) {
      auto bitmap = render_glyph(c, metrics, test.font_offset, {});
      if (c == 0x2500) {
        EXPECT_EQ(bitmap.has_value(), test.glyph);
        if (bitmap) {
          EXPECT_EQ(bitmap->width, 1);
          EXPECT_EQ(bitmap->height, 1);
          EXPECT_EQ(bitmap->top, 1);  // NaN descent counts as 0
        }
      }
      if (is_powerline(c)) {
        // Separators use the sums without the lower bound: none of these cells has room for one.
        EXPECT_FALSE(bitmap.has_value());
      }
    }
  }
}

TEST(BuiltinFont, LargestCellStillGivesAGlyph) {
  auto bitmap = paint(0x2588, {kMaxCellExtent, 3});
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->width, kMaxCellExtent);
  EXPECT_FALSE(paint(0x2588, {kMaxCellExtent + 1, 3}).has_value());
}

TEST(BuiltinFont, StrokeIsAnEighthOfTheWidthRoundedHalfAwayFromZero) {
  struct Case {
    int width;
    int stroke;
  };
  for (Case test : {Case{1, 1}, Case{4, 1}, Case{5, 1}, Case{10, 1}, Case{12, 2}, Case{20, 3}, Case{28, 4}}) {
    SCOPED_TRACE(test.width);
    const testing::Image image = paint_image(0x2502, {test.width, 30});  // light vertical
    int columns = 0;
    for (int x = 0; x < image.width; ++x) columns += image.ink(x, 0) ? 1 : 0;
    EXPECT_EQ(columns, test.stroke);
  }
}

}  // namespace
}  // namespace vozizu::renderer::builtin_font
