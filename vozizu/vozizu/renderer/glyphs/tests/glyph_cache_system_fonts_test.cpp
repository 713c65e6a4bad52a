// The glyph cache with the system's rasterizer and installed fonts. The default family, Consolas, is
// the Windows one: natively the rasterizer loads the system's monospace face for it, so the default
// font logs nothing and draws with that face; under Wine, which has no Consolas, the cache reaches an
// installed family and says which. A configured family that is missing is reported either way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fake_texture_gl.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/renderer/glyphs/glyph_cache.h"

namespace vozizu::renderer {
namespace {

#if !defined(_WIN32)
// The metrics of fontconfig's "monospace" regular face, from a rasterizer of its own.
platform::FontMetrics monospace_metrics(std::uint32_t size) {
  auto rasterizer = platform::create_font_rasterizer();
  if (!rasterizer.ok()) {
    ADD_FAILURE() << rasterizer.error().message;
    return {};
  }
  auto face = rasterizer.value()->load_face(platform::FaceDescription{"monospace", platform::FontStyleAxes{}}, size);
  if (!face.ok()) {
    ADD_FAILURE() << face.error().message;
    return {};
  }
  // Metrics follow the first glyph rasterized, as in the cache.
  (void)rasterizer.value()->rasterize(GlyphKey{U'm', *face, size});
  auto metrics = rasterizer.value()->metrics(*face, size);
  if (!metrics.ok()) {
    ADD_FAILURE() << metrics.error().message;
    return {};
  }
  return *metrics;
}
#endif

struct FamilyCase {
  const char* name;
  std::string family;
  // What the cache logs at Warn and above where Consolas (or its stand-in) loads.
  std::vector<log::CapturedRecord> records;
};

TEST(GlyphCacheSystemFonts, DefaultAndMissingFamiliesDrawAgAndCjkWithAnInstalledFace) {
  const std::string target(kGlyphCacheLogTarget);
  const FamilyCase cases[] = {
      {"the default family", config::FontDescription{}.family, {}},
      {"a missing family",
       "No Such Family 7Q",
       {{log::Level::Error, target, "Font family \"No Such Family 7Q\" is not installed"}}},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.name);
    log::ScopedCapture capture(log::Level::Warn);
    auto rasterizer = platform::create_font_rasterizer();
    ASSERT_TRUE(rasterizer.ok()) << rasterizer.error().message;
    config::FontConfig font;  // 11.25 points
    font.normal.family = c.family;
    auto created = GlyphCache::create(std::move(rasterizer.value()), font);
    ASSERT_TRUE(created.ok()) << created.error().message;
    GlyphCache& cache = *created.value();

    const std::vector<log::CapturedRecord> records = capture.records();
    for (const auto& record : records) std::printf("%s: %s\n", record.target.c_str(), record.text.c_str());
#if defined(_WIN32)
    // Without Consolas (Wine) the configured family's error comes with a warning naming the substitute.
    if (records.size() == 2U) {
      EXPECT_EQ(records[0],
                (log::CapturedRecord{log::Level::Error, target, "Font family \"" + c.family + "\" is not installed"}));
      EXPECT_EQ(records[1].level, log::Level::Warn);
      EXPECT_TRUE(records[1].text.starts_with("Font family \"Consolas\" is not installed; using \""))
          << records[1].text;
    } else {
      EXPECT_THAT(records, ::testing::ElementsAreArray(c.records));
    }
#else
    EXPECT_THAT(records, ::testing::ElementsAreArray(c.records));
    // The regular face is the system's monospace face.
    const platform::FontMetrics monospace = monospace_metrics(font.size.millionths);
    EXPECT_EQ(cache.metrics().average_advance, monospace.average_advance);
    EXPECT_EQ(cache.metrics().line_height, monospace.line_height);
    EXPECT_EQ(cache.metrics().descent, monospace.descent);
#endif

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
}

}  // namespace
}  // namespace vozizu::renderer
