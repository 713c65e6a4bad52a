#include "vozizu/renderer/glyphs/glyph_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_rasterizer.h"
#include "recording_loader.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::renderer {
namespace {

using platform::FaceDescription;
using platform::FontSlant;
using platform::FontStyleAxes;
using platform::FontWeight;
using testing::FakeRasterizer;
using testing::RecordingLoader;

constexpr FontStyleAxes kRegular{};
constexpr FontStyleAxes kBold{FontSlant::Normal, FontWeight::Bold};
constexpr FontStyleAxes kItalic{FontSlant::Italic, FontWeight::Normal};
constexpr FontStyleAxes kBoldItalic{FontSlant::Italic, FontWeight::Bold};

config::FontConfig mono_font() {
  config::FontConfig font;
  font.normal.family = "Mono";
  return font;
}

class GlyphCacheTest : public ::testing::Test {
 protected:
  std::unique_ptr<GlyphCache> create(const config::FontConfig& font) {
    auto cache = GlyphCache::create(std::make_unique<FakeRasterizer>(fonts), font);
    EXPECT_TRUE(cache.ok()) << cache.error().message;
    return cache.ok() ? std::move(cache.value()) : nullptr;
  }

  FakeRasterizer::Shared fonts;
  RecordingLoader loader;
};

// --- faces ---

TEST_F(GlyphCacheTest, LoadsFourFacesWithDefaultStyles) {
  auto cache = create(mono_font());
  ASSERT_NE(cache, nullptr);
  EXPECT_THAT(fonts.loaded,
              ::testing::ElementsAre(FaceDescription{"Mono", kRegular}, FaceDescription{"Mono", kBold},
                                     FaceDescription{"Mono", kItalic}, FaceDescription{"Mono", kBoldItalic}));
  EXPECT_EQ(cache->font_key(), 1U);
  EXPECT_EQ(cache->bold_key(), 2U);
  EXPECT_EQ(cache->italic_key(), 3U);
  EXPECT_EQ(cache->bold_italic_key(), 4U);
  EXPECT_EQ(cache->face_for(false, false), 1U);
  EXPECT_EQ(cache->face_for(true, false), 2U);
  EXPECT_EQ(cache->face_for(false, true), 3U);
  EXPECT_EQ(cache->face_for(true, true), 4U);
}

TEST_F(GlyphCacheTest, StyledFacesTakeTheirOwnFamilyAndStyleButNotTheRegularStyle) {
  fonts.installed.insert("Serif");
  config::FontConfig font = mono_font();
  font.normal.style = "Light";
  font.bold.style = "Heavy";
  font.italic.family = "Serif";
  auto cache = create(font);
  ASSERT_NE(cache, nullptr);
  EXPECT_THAT(fonts.loaded,
              ::testing::ElementsAre(FaceDescription{"Mono", std::string("Light")},
                                     FaceDescription{"Mono", std::string("Heavy")}, FaceDescription{"Serif", kItalic},
                                     FaceDescription{"Mono", kBoldItalic}));
}

TEST_F(GlyphCacheTest, StyledFaceEqualToTheRegularOneSharesItsKey) {
  config::FontConfig font = mono_font();
  font.normal.style = "Regular";
  font.bold.style = "Regular";
  auto cache = create(font);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->bold_key(), cache->font_key());
  EXPECT_EQ(fonts.loaded.size(), 3U);

  // The bold preload then finds everything cached: 95 glyphs each for regular, italic, bold italic.
  cache->reset(loader);
  EXPECT_EQ(loader.loaded.size(), 3U * 95U);
}

TEST_F(GlyphCacheTest, MissingStyledFamilyFallsBackSilentlyToTheRegularFace) {
  log::ScopedCapture capture;
  config::FontConfig font = mono_font();
  font.bold.family = "Nowhere";
  auto cache = create(font);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->bold_key(), cache->font_key());
  EXPECT_NE(cache->italic_key(), cache->font_key());
  EXPECT_TRUE(capture.sink().records().empty());
}

TEST_F(GlyphCacheTest, MissingRegularFamilyLogsOnceAndUsesTheDefault) {
  log::ScopedCapture capture;
  fonts.installed = {"Consolas"};
  config::FontConfig font = mono_font();
  font.normal.family = "Nowhere";
  auto cache = create(font);
  ASSERT_NE(cache, nullptr);
  EXPECT_THAT(capture.sink().records(),
              ::testing::ElementsAre(log::CapturedRecord{log::Level::Error, std::string(kGlyphCacheLogTarget),
                                                         "no font family \"Nowhere\""}));
  EXPECT_EQ(fonts.loaded.front(), (FaceDescription{"Consolas", kRegular}));
  // The styled faces follow the family that loaded.
  EXPECT_EQ(fonts.loaded.at(1), (FaceDescription{"Consolas", kBold}));
}

TEST_F(GlyphCacheTest, WithoutTheDefaultFamilyAnInstalledFallbackIsUsedAndNamed) {
  log::ScopedCapture capture;
  fonts.installed = {"DejaVu Sans Mono"};
  fonts.fallbacks = {"Gone Mono", "DejaVu Sans Mono"};
  auto cache = create(config::FontConfig{});  // the default family, "Consolas"
  ASSERT_NE(cache, nullptr);
  EXPECT_THAT(fonts.loaded, ::testing::ElementsAre(FaceDescription{"DejaVu Sans Mono", kRegular},
                                                   FaceDescription{"DejaVu Sans Mono", kBold},
                                                   FaceDescription{"DejaVu Sans Mono", kItalic},
                                                   FaceDescription{"DejaVu Sans Mono", kBoldItalic}));
  const auto warnings = capture.sink().records_at(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0].text, "Font family \"Consolas\" is not installed; using \"DejaVu Sans Mono\"");
}

TEST_F(GlyphCacheTest, NoFaceAtAllIsAnError) {
  log::ScopedCapture capture;
  fonts.installed.clear();
  fonts.fallbacks = {"Gone Mono"};
  auto cache = GlyphCache::create(std::make_unique<FakeRasterizer>(fonts), mono_font());
  ASSERT_FALSE(cache.ok());
  EXPECT_EQ(cache.error().message, "no font family \"Consolas\"");
}

TEST_F(GlyphCacheTest, MetricsNeedOneGlyphAndMoveTheStrikeoutWithTheGlyphOffset) {
  config::FontConfig font = mono_font();
  font.glyph_offset = {0, 3};
  auto cache = create(font);
  ASSERT_NE(cache, nullptr);
  ASSERT_FALSE(fonts.rasterized.empty());
  EXPECT_EQ(fonts.rasterized.front().character, U'm');
  EXPECT_FLOAT_EQ(cache->metrics().strikeout_position, 8.0F);
  EXPECT_FLOAT_EQ(cache->metrics().underline_position, -2.0F);
  EXPECT_DOUBLE_EQ(cache->metrics().average_advance, 9.6);

  fonts.metrics_fail = true;
  EXPECT_FALSE(GlyphCache::create(std::make_unique<FakeRasterizer>(fonts), font).ok());
}

// --- placement ---

TEST_F(GlyphCacheTest, PlacementAppliesOffsetsDescentAndZeroWidthShift) {
  struct Case {
    char32_t character;
    PixelOffset glyph_offset;
    float descent;
    std::int32_t left;
    std::int32_t top;
  };
  // The fake's bitmaps have left 1 and top 10; the average advance is 9.6.
  for (const Case& test : {
           Case{U'a', {0, 0}, -4.3F, 1, 14},  // descent truncated toward zero: 4
           Case{U'a', {2, 3}, -4.3F, 3, 17},  // glyph offset y = 3 moves the glyph up 3
           Case{U'a', {-1, -2}, -4.9F, 0, 12},
           Case{U'\u0301', {0, 0}, -4.3F, 10, 14},  // zero width: one cell to the right
           Case{U'\u200B', {1, 0}, -4.3F, 11, 14},
           Case{U'\u00E9', {0, 0}, -4.3F, 1, 14},  // width 1: not shifted
           Case{U'a', {0, 0}, std::numeric_limits<float>::quiet_NaN(), 1, 10},
       }) {
    SCOPED_TRACE(static_cast<std::uint32_t>(test.character));
    fonts.metrics.descent = test.descent;
    config::FontConfig font = mono_font();
    font.glyph_offset = {test.glyph_offset.x, test.glyph_offset.y};
    auto cache = create(font);
    ASSERT_NE(cache, nullptr);
    const Glyph glyph = cache->get(GlyphKey{test.character, cache->font_key(), font.size.millionths}, loader, false);
    EXPECT_EQ(glyph.left, test.left);
    EXPECT_EQ(glyph.top, test.top);
  }
}

TEST_F(GlyphCacheTest, HitsDoNotLoadAgain) {
  auto cache = create(mono_font());
  ASSERT_NE(cache, nullptr);
  const GlyphKey key{U'x', cache->font_key(), cache->font_size()};
  const Glyph first = cache->get(key, loader, true);
  const std::size_t rasterized = fonts.rasterized.size();
  EXPECT_EQ(cache->get(key, loader, true), first);
  EXPECT_EQ(loader.loaded.size(), 1U);
  EXPECT_EQ(fonts.rasterized.size(), rasterized);
  // Another face or size is another glyph.
  (void)cache->get(GlyphKey{U'x', cache->bold_key(), cache->font_size()}, loader, true);
  (void)cache->get(GlyphKey{U'x', cache->font_key(), cache->font_size() + 1}, loader, true);
  EXPECT_EQ(loader.loaded.size(), 3U);
}

// --- missing glyphs and errors ---

TEST_F(GlyphCacheTest, MissingCharactersShareOnePlaceholderPerFaceAndSize) {
  fonts.missing = {U'\U0001F600', U'\U0001F601'};
  auto cache = create(mono_font());
  ASSERT_NE(cache, nullptr);
  const std::uint32_t size = cache->font_size();
  const Glyph first = cache->get(GlyphKey{U'\U0001F600', cache->font_key(), size}, loader, true);
  const Glyph second = cache->get(GlyphKey{U'\U0001F601', cache->font_key(), size}, loader, true);
  EXPECT_EQ(first, second);
  ASSERT_EQ(loader.loaded.size(), 1U);
  EXPECT_EQ(loader.loaded[0].width, 5);
  EXPECT_EQ(loader.loaded[0].height, 7);
  // Cached under character 0 as well.
  EXPECT_EQ(cache->get(GlyphKey{0, cache->font_key(), size}, loader, true), first);

  // Another face has its own placeholder.
  (void)cache->get(GlyphKey{U'\U0001F600', cache->bold_key(), size}, loader, true);
  EXPECT_EQ(loader.loaded.size(), 2U);
}

TEST_F(GlyphCacheTest, MissingWithoutShowMissingAndOtherErrorsGiveAnEmptyGlyph) {
  fonts.missing = {U'\u0301'};
  fonts.broken = {U'q'};
  auto cache = create(mono_font());
  ASSERT_NE(cache, nullptr);
  for (const auto& [character, show_missing] : {std::pair{U'\u0301', false}, std::pair{U'q', true}}) {
    const Glyph glyph = cache->get(GlyphKey{character, cache->font_key(), cache->font_size()}, loader, show_missing);
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(glyph.height, 0);
    ASSERT_FALSE(loader.loaded.empty());
    EXPECT_EQ(loader.loaded.back().character, U' ');
    EXPECT_TRUE(loader.loaded.back().buffer.bytes.empty());
  }
}

// --- built-in glyphs ---

TEST_F(GlyphCacheTest, BoxDrawingComesFromTheBuiltInPainterOnlyWhenEnabled) {
  for (const bool builtin : {true, false}) {
    SCOPED_TRACE(builtin);
    fonts.rasterized.clear();
    RecordingLoader box_loader;
    config::FontConfig font = mono_font();
    font.builtin_box_drawing = builtin;
    font.offset = {1, 2};
    auto cache = create(font);
    ASSERT_NE(cache, nullptr);
    fonts.rasterized.clear();
    (void)cache->get(GlyphKey{U'\u2500', cache->font_key(), cache->font_size()}, box_loader, true);
    ASSERT_EQ(box_loader.loaded.size(), 1U);
    if (builtin) {
      EXPECT_TRUE(fonts.rasterized.empty());
      EXPECT_EQ(box_loader.loaded[0].width, 9 + 1);    // trunc(average advance) + offset.x
      EXPECT_EQ(box_loader.loaded[0].height, 19 + 2);  // trunc(line height) + offset.y
    } else {
      ASSERT_EQ(fonts.rasterized.size(), 1U);
      EXPECT_EQ(box_loader.loaded[0].width, 4);
    }
  }
}

// --- reset and size changes ---

TEST_F(GlyphCacheTest, ResetRewindsTheAtlasesEmptiesTheCacheAndPreloadsAscii) {
  auto cache = create(mono_font());
  ASSERT_NE(cache, nullptr);
  (void)cache->get(GlyphKey{U'\u4E2D', cache->font_key(), cache->font_size()}, loader, true);
  cache->reset(loader);
  EXPECT_EQ(loader.clears, 1);
  EXPECT_EQ(cache->cached_glyphs(), 4U * 95U);
  EXPECT_EQ(loader.loaded.size(), 1U + 4U * 95U);
  EXPECT_EQ(loader.loaded[1].character, U' ');
  EXPECT_EQ(loader.loaded[95].character, U'~');

  // The CJK glyph was dropped with the map: asking again loads it again.
  (void)cache->get(GlyphKey{U'\u4E2D', cache->font_key(), cache->font_size()}, loader, true);
  EXPECT_EQ(loader.loaded.size(), 2U + 4U * 95U);
}

// Preloading is bounded: at large sizes a reset rasterizes nothing (at 3999 points it would block for
// a minute) and glyphs load when first drawn.
TEST_F(GlyphCacheTest, ResetPreloadsOnlyWhatFitsOneAtlas) {
  const struct {
    const char* name;
    double advance, line_height;
    std::size_t preloaded;
  } cases[] = {
      {"11.25 points", 9.6, 19.2, 4 * 95},
      {"cells of 50 x 55 fill one atlas", 50, 55, 4 * 95},
      {"cells of 50 x 56 would not", 50, 56, 0},
      {"600 points", 482, 933, 0},
      {"3999 points", 3209, 6220, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fonts.metrics.average_advance = c.advance;
    fonts.metrics.line_height = c.line_height;
    auto cache = create(mono_font());
    ASSERT_NE(cache, nullptr);
    fonts.rasterized.clear();
    RecordingLoader fresh;
    cache->reset(fresh);
    EXPECT_EQ(fonts.rasterized.size(), c.preloaded);
    EXPECT_EQ(cache->cached_glyphs(), c.preloaded);
    // Whatever was preloaded, a glyph drawn later is there.
    const Glyph glyph = cache->get(GlyphKey{U'a', cache->font_key(), cache->font_size()}, fresh, true);
    EXPECT_EQ(glyph.tex_id, c.preloaded == 0 ? 1U : 'a' - ' ' + 1U);
  }
}

TEST_F(GlyphCacheTest, FontSizeChangeReloadsFacesAndLogsThePixelSize) {
  auto cache = create(mono_font());
  ASSERT_NE(cache, nullptr);
  log::ScopedCapture capture;
  config::FontConfig font = mono_font();
  font.size.millionths = 11'250'000;
  font.offset = {2, 1};
  font.builtin_box_drawing = false;
  ASSERT_TRUE(cache->update_font_size(font).ok());
  EXPECT_THAT(capture.sink().records(),
              ::testing::ElementsAre(log::CapturedRecord{log::Level::Info, std::string(kGlyphCacheLogTarget),
                                                         "Font size changed to 15 px"}));
  EXPECT_EQ(cache->font_size(), 11'250'000U);
  EXPECT_EQ(cache->font_key(), 5U);
  EXPECT_EQ(cache->bold_italic_key(), 8U);
  EXPECT_EQ(cache->font_offset().x, 2);
  EXPECT_FALSE(cache->builtin_box_drawing());
}

TEST_F(GlyphCacheTest, FailedFontSizeChangeKeepsAllButTheOffsets) {
  config::FontConfig font = mono_font();
  font.size.millionths = 10'000'000;
  auto cache = create(font);
  ASSERT_NE(cache, nullptr);
  log::ScopedCapture capture;
  fonts.installed.clear();
  font.size.millionths = 20'000'000;
  font.offset = {3, 4};
  font.glyph_offset = {5, 6};
  font.builtin_box_drawing = false;
  EXPECT_FALSE(cache->update_font_size(font).ok());
  EXPECT_EQ(cache->font_size(), 10'000'000U);
  EXPECT_EQ(cache->font_key(), 1U);
  EXPECT_TRUE(cache->builtin_box_drawing());
  EXPECT_EQ(cache->font_offset().y, 4);
  EXPECT_EQ(cache->glyph_offset().x, 5);
}

}  // namespace
}  // namespace vozizu::renderer
