// Glyphs of installed fonts, through the glyph cache and each text renderer, drawn on a real driver
// and read back: a combining mark's ink lies inside the cell it is attached to whichever way its
// font places marks, and a colour emoji fits its two cells in its own colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "draw_scene.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/renderer/draw/cached_glyphs.h"
#include "vozizu/renderer/glyphs/glyph_cache.h"

namespace vozizu::renderer {
namespace {

using namespace testing;  // NOLINT: the scene and its pixel helpers

constexpr Rgb kInk{255, 255, 255};
constexpr Rgb kPaper{0, 0, 0};
constexpr int kPadding = 2;

// One font at one size, with the cell size the display gives it.
struct Font {
  std::unique_ptr<GlyphCache> cache;
  int cell_width = 0;
  int cell_height = 0;

  // The glyphs of this font in the atlases of a scene; the cache starts afresh in every scene, as
  // the display resets it with every renderer it makes.
  CachedGlyphs glyphs_in(AtlasList& atlases, Scene& scene) const {
    AtlasLoader loader(atlases, scene.text->bound_texture().id);
    cache->reset(loader);
    return CachedGlyphs(*cache, atlases);
  }

  // A window of `columns` cells on one line.
  DisplaySize size(int columns) const {
    return DisplaySize{static_cast<float>(columns * cell_width + 2 * kPadding),
                       static_cast<float>(cell_height + 2 * kPadding),
                       static_cast<float>(cell_width),
                       static_cast<float>(cell_height),
                       kPadding,
                       kPadding};
  }
};

// The font of `family` at `points`; an empty cache (and a test failure) when the family is not the
// one loaded.
Font load_font(const std::string& family, float points) {
  Font font;
  auto rasterizer = platform::create_font_rasterizer();
  if (!rasterizer.ok()) {
    ADD_FAILURE() << rasterizer.error().message;
    return font;
  }
  config::FontConfig config;
  config.normal.family = family;
  config.size.millionths = static_cast<std::uint32_t>(std::lround(points * 1'000'000.0F));
  log::ScopedCapture capture(log::Level::Warn);  // a family that is not installed logs an error
  auto cache = GlyphCache::create(std::move(rasterizer.value()), config);
  if (!cache.ok()) {
    ADD_FAILURE() << cache.error().message;
    return font;
  }
  if (!capture.sink().records().empty()) {
    ADD_FAILURE() << family << ": " << capture.sink().records().front().text;
    return font;
  }
  font.cache = std::move(cache.value());
  font.cell_width = std::max(static_cast<int>(std::floor(font.cache->metrics().average_advance)), 1);
  font.cell_height = std::max(static_cast<int>(std::floor(font.cache->metrics().line_height)), 1);
  return font;
}

RenderableCell blank(std::size_t column) { return cell(0, column, U' ', kInk, kPaper); }

// The pixels of the text area that are not the paper colour, as a box of columns and rows.
struct Ink {
  int pixels = 0;
  int left = 1 << 30;
  int right = -1;  // inclusive
  int top = 1 << 30;
  int bottom = -1;
};

Ink ink_of(const Scene& scene, int columns, int cell_width, int cell_height) {
  Ink ink;
  for (int y = kPadding; y < kPadding + cell_height; ++y) {
    for (int x = kPadding; x < kPadding + columns * cell_width; ++x) {
      if (near(scene.at(x, y), pixel(kPaper), 24)) continue;
      ++ink.pixels;
      ink.left = std::min(ink.left, x - kPadding);
      ink.right = std::max(ink.right, x - kPadding);
      ink.top = std::min(ink.top, y - kPadding);
      ink.bottom = std::max(ink.bottom, y - kPadding);
    }
  }
  return ink;
}

// The faces the issue was seen with: marks with an advance of their own (DejaVu Sans Mono), marks
// without one whose ink sits partly left of the pen (Noto Sans Mono), and no marks at all, so that
// they come from a proportional fallback face (Liberation Mono). Wine's DirectWrite lists the same
// system fonts.
TEST(FontGlyphsOnDriver, CombiningMarksLandOnTheirCell) {
  for (const char* family : {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono"}) {
    for (float points : {11.25F, 18.0F}) {
      SCOPED_TRACE(std::string(family) + " " + std::to_string(points));
      Font font = load_font(family, points);
      ASSERT_TRUE(font.cache);
      for (const Variant& variant : {kVariants[0], kVariants[3]}) {
        SCOPED_TRACE(variant.name);
        auto scene = Scene::open(variant, font.size(3), font.cache->metrics(), 64);
        ASSERT_TRUE(scene);
        AtlasList atlases(scene->gl, scene->is_es());
        CachedGlyphs glyphs = font.glyphs_in(atlases, *scene);
        for (char32_t mark : {U'\u0301', U'\u0308', U'\u0323'}) {
          SCOPED_TRACE(static_cast<std::uint32_t>(mark));
          RenderableCell base = blank(1);
          base.extra = RenderableCellExtra{{mark}, std::nullopt};
          scene->draw_from(glyphs, {blank(0), base, blank(2)});
          const Ink ink = ink_of(*scene, 3, font.cell_width, font.cell_height);
          EXPECT_GT(ink.pixels, 2);
          EXPECT_GE(ink.left, font.cell_width) << "ink reaches into the cell before";
          EXPECT_LT(ink.right, 2 * font.cell_width) << "ink reaches into the cell after";
        }
      }
    }
  }
}

// U+1F44D from the colour emoji font, drawn in a double-width cell at column 1 by every text
// renderer: all its ink inside the two cells, most of their height, and in its own colours (yellow,
// where the text colour is white).
TEST(FontGlyphsOnDriver, ColourEmojiFitsItsTwoCells) {
  Font font = load_font("DejaVu Sans Mono", 11.25F);
  ASSERT_TRUE(font.cache);
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    auto scene = Scene::open(variant, font.size(4), font.cache->metrics(), 64);
    ASSERT_TRUE(scene);
    AtlasList atlases(scene->gl, scene->is_es());
    CachedGlyphs glyphs = font.glyphs_in(atlases, *scene);
    BoundTexture bound;
    const Glyph glyph = glyphs.glyph(U'\U0001F44D', CellFlags::None, true, bound);
#if defined(_WIN32)
    if (!glyph.multicolor)
      GTEST_SKIP() << "no colour font draws U+1F44D (Wine's DirectWrite lists no colour emoji font)";
#endif
    ASSERT_TRUE(glyph.multicolor);
    scene->draw_from(glyphs, {blank(0), cell(0, 1, U'\U0001F44D', kInk, kPaper, 1.0F, CellFlags::WIDE_CHAR), blank(3)});
    const Ink ink = ink_of(*scene, 4, font.cell_width, font.cell_height);
    EXPECT_GE(ink.left, font.cell_width);
    EXPECT_LT(ink.right, 3 * font.cell_width);
    EXPECT_GE(ink.top, 0);
    EXPECT_GE(ink.bottom - ink.top + 1, font.cell_height * 2 / 3);
    int yellow = 0;
    for (int y = kPadding; y < kPadding + font.cell_height; ++y) {
      for (int x = kPadding; x < kPadding + 4 * font.cell_width; ++x) {
        const Pixel p = scene->at(x, y);
        if (p[0] > 160 && p[1] > 110 && p[2] < 90) ++yellow;
      }
    }
    EXPECT_GT(yellow, font.cell_width * font.cell_height / 4);
  }
}

}  // namespace
}  // namespace vozizu::renderer
