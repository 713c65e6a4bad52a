// The glyph cache with the system's rasterizer and the configuration's default font, which a fresh
// system may not have: the cache must reach an installed family, say which, and draw with it.

#include <gtest/gtest.h>

#include <cstdio>

#include "fake_texture_gl.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/renderer/glyphs/glyph_cache.h"

namespace vozizu::renderer {
namespace {

TEST(GlyphCacheSystemFonts, DefaultFontReachesAnInstalledFamilyAndDrawsAgAndCjk) {
  log::ScopedCapture capture(log::Level::Warn);
  auto rasterizer = platform::create_font_rasterizer();
  ASSERT_TRUE(rasterizer.ok()) << rasterizer.error().message;
  const config::FontConfig font;  // "Consolas", 11.25 points
  auto created = GlyphCache::create(std::move(rasterizer.value()), font);
  ASSERT_TRUE(created.ok()) << created.error().message;
  GlyphCache& cache = *created.value();

  bool has_default = true;
  for (const auto& record : capture.sink().records()) {
    std::printf("%s: %s\n", record.target.c_str(), record.text.c_str());
    if (record.level == log::Level::Warn) {
      has_default = false;
      EXPECT_TRUE(record.text.starts_with("Font family \"Consolas\" is not installed; using \"")) << record.text;
    }
  }
  if (!has_default) {
    // One error for the configured family, one warning naming the substitute.
    EXPECT_EQ(capture.sink().records().size(), 2U);
  }

  EXPECT_GT(cache.metrics().average_advance, 6.0);
  EXPECT_LT(cache.metrics().average_advance, 12.0);
  EXPECT_GT(cache.metrics().line_height, 14.0);
  EXPECT_LT(cache.metrics().descent, 0.0F);

  testing::FakeTextureGl fake;
  AtlasList atlases(fake.table(), false);
  gl::GLuint active_tex = 0;
  AtlasLoader loader(atlases, active_tex);
  const auto glyph = [&](char32_t character, bool bold) {
    return cache.get(GlyphKey{character, cache.face_for(bold, false), cache.font_size()}, loader, true);
  };
  const Glyph a = glyph(U'A', false);
  const Glyph g = glyph(U'g', false);
  const Glyph cjk = glyph(U'\u4E2D', false);
  const Glyph bold_a = glyph(U'A', true);
  for (const Glyph* drawn : {&a, &g, &cjk, &bold_a}) {
    EXPECT_GT(drawn->width, 3);
    EXPECT_GT(drawn->height, 5);
    EXPECT_EQ(drawn->tex_id, atlases.atlases()[0].id());
  }
  // Tops count from the bottom of the cell: 'g' reaches lower than 'A' and stays inside the cell.
  EXPECT_GT(a.top - a.height, g.top - g.height);
  EXPECT_GE(g.top - g.height, -1);
  EXPECT_GT(cjk.width, a.width);
  EXPECT_EQ(fake.uploads.size(), 4U);
}

}  // namespace
}  // namespace vozizu::renderer
