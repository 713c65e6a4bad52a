/*
 * Tests GlyphCache against a FakeRasterizer and a RecordingLoader. Each test first edits the
 * fixture's `fonts` (installed families, fallbacks, metrics, bitmaps, missing or broken
 * characters) and then builds a cache. The tests then read back from that same object which faces
 * the cache loaded and which characters it rasterized. The loader keeps every bitmap the cache
 * hands over and counts clears, so the counts and orders of loads show what the cache did. The
 * groups cover face selection and keys, bitmap placement, cache hits, placeholders, built-in box
 * drawing, reset preloading and font size changes.
 */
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

// The four axes a face asks for when its config names no style; a named style takes their place
// entirely, as the styled-face test expects.
constexpr FontStyleAxes kRegular{};
constexpr FontStyleAxes kBold{FontSlant::Normal, FontWeight::Bold};
constexpr FontStyleAxes kItalic{FontSlant::Italic, FontWeight::Normal};
constexpr FontStyleAxes kBoldItalic{FontSlant::Italic, FontWeight::Bold};

// The usual font of these tests: every field keeps its FontConfig default except the regular
// family, "Mono", which the fake loads without further setup.
config::FontConfig mono_font() {
  config::FontConfig font;
  font.normal.family = "Mono";
  return font;
}

// `fonts` outlives every cache a test creates, so state set after one creation reaches the next
// rasterizer, and `loader` keeps counting across all calls within a test.
class GlyphCacheTest : public ::testing::Test {
 protected:
  // A failed creation is recorded as a non-fatal failure and gives null, so callers follow it with
  // ASSERT_NE before using the cache.
  std::unique_ptr<GlyphCache> create(const config::FontConfig& font) {
    auto cache = GlyphCache::create(std::make_unique<FakeRasterizer>(fonts), font);
    EXPECT_TRUE(cache.ok()) << cache.error().message;
    return cache.ok() ? std::move(cache.value()) : nullptr;
  }

  // The glyph of `character` from a new cache of the "Mono" font moved by `glyph_offset`.
  Glyph placed(char32_t character, PixelOffset glyph_offset) {
    // A fresh cache per call, because the glyph offset is read from the config at creation; the
    // key's size is the config's own size, the same one the cache was built at.
    config::FontConfig font = mono_font();
    font.glyph_offset = {glyph_offset.x, glyph_offset.y};
    auto cache = create(font);
    // Creation has already reported the failure; the default Glyph only lets the caller's
    // expectations fail instead of dereferencing null.
    if (cache == nullptr) return {};
    return cache->get(GlyphKey{character, cache->font_key(), font.size.millionths}, loader, true);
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
  // Keys count from 1 in the order the faces load: regular, bold, italic, bold italic, matching
  // fonts.loaded above.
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
  // The regular "Light" is not handed on: bold takes its own "Heavy", italic its own family with
  // italic axes, and bold italic keeps the default bold italic axes.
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
  // Three loads, not four: the bold description equals the regular one, so that face is reused
  // under the same key rather than loaded again.
  EXPECT_EQ(fonts.loaded.size(), 3U);

  // The bold preload then finds everything cached: 95 glyphs each for regular, italic, bold italic.
  cache->reset(loader);
  // 95 is the printable ASCII range from ' ' to '~'; loader.loaded counts only bitmaps handed to
  // the loader, so bold's glyphs, already present under the shared key, add nothing.
  EXPECT_EQ(loader.loaded.size(), 3U * 95U);
}

// A styled face whose family is missing quietly takes the regular face's key; the other styled
// faces still load on their own.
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
  // Only the default family is installed, so the configured "Nowhere" fails, one error is logged,
  // and the regular face comes from "Consolas".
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

// The default family is not installed either, so the fallbacks are tried in order: "Gone Mono" is
// skipped and the first installed one is used, with one warning naming both families.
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

// With nothing installed, even the default family fails, and the creation error names that family.
// GlyphCache::create is called directly because the fixture's create would expect success.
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
  // Creation rasterizes a glyph before metrics are read, and the first one is 'm'.
  ASSERT_FALSE(fonts.rasterized.empty());
  EXPECT_EQ(fonts.rasterized.front().character, U'm');
  EXPECT_FLOAT_EQ(cache->metrics().strikeout_position, 8.0F);
  EXPECT_FLOAT_EQ(cache->metrics().underline_position, -2.0F);
  EXPECT_DOUBLE_EQ(cache->metrics().average_advance, 9.6);

  // The new rasterizer sees the flag through the shared `fonts`, so the metrics query fails and so
  // does creation.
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
           Case{U'\u0301', {0, 0}, -4.3F, 1, 14},  // zero width, its ink inside the cell: kept
           Case{U'\u200B', {1, 0}, -4.3F, 2, 14},
           Case{U'\u00E9', {0, 0}, -4.3F, 1, 14},  // width 1: not a mark
           Case{U'a', {0, 0}, std::numeric_limits<float>::quiet_NaN(), 1, 10},
       }) {
    SCOPED_TRACE(static_cast<std::uint32_t>(test.character));
    // Each case traces as top = 10 + trunc(-descent) + glyph_offset.y and left = 1 +
    // glyph_offset.x. For {-1, -2} with -4.9 that gives top 10 + 4 - 2 = 12 and left 0. A NaN
    // descent adds nothing, leaving the fake's top of 10.
    fonts.metrics.descent = test.descent;
    const Glyph glyph = placed(test.character, test.glyph_offset);
    EXPECT_EQ(glyph.left, test.left);
    EXPECT_EQ(glyph.top, test.top);
  }
}

// A zero-width mark drawn in the cell it is attached to lands inside that cell whichever way its
// font places it. Cells are 9 pixels wide (the average advance 9.6, floored).
TEST_F(GlyphCacheTest, ZeroWidthMarksLandInsideTheirCell) {
  struct Case {
    const char* name;
    char32_t character;
    std::int32_t font_left;
    std::int32_t width;
    std::int8_t offset_x;
    std::int32_t left;
  };
  for (const Case& test : {
           // Worked with 9-pixel cells: ink from -7 to -3 lies wholly left of the pen, so it moves
           // one advance to -7 + 9 = 2, and a glyph offset of 2 then gives 4. Ink from -1 to 3, or
           // from 7 to 11, crosses the pen or the right edge and is centred at (9 - 4) / 2 = 2. A
           // 12-pixel mark centres at (9 - 12) / 2, expected as -1.
           Case{"own advance, ink inside: kept", U'\u0301', 3, 4, 0, 3},
           Case{"no advance, ink over the character before: one advance right", U'\u0301', -7, 4, 0, 2},
           Case{"moved by the glyph offset after placing", U'\u0301', -7, 4, 2, 4},
           Case{"ink across the pen: centred", U'\u0308', -1, 4, 0, 2},
           Case{"ink across the cell's right edge: centred", U'\u0308', 7, 4, 0, 2},
           Case{"wider than the cell: centred, overhanging both sides", U'\u0332', 0, 12, 0, -1},
           Case{"not a mark: kept where the font puts it", U'\u00E9', -7, 4, 0, -7},
           Case{"below U+00A0: never moved", U'a', -7, 4, 0, -7},
       }) {
    SCOPED_TRACE(test.name);
    platform::GlyphBitmap bitmap = FakeRasterizer::bitmap(test.character, test.width, 3);
    bitmap.left = test.font_left;
    // The fake answers this character with the bitmap stored here; `placed` creates a new cache,
    // so nothing cached earlier hides it.
    fonts.bitmaps[test.character] = bitmap;
    const Glyph glyph = placed(test.character, {test.offset_x, 0});
    EXPECT_EQ(glyph.left, test.left);
    EXPECT_EQ(glyph.width, test.width);
  }
}

// A colour glyph is shrunk to fit its cells (9 x 19 pixels each), keeping its proportions, and
// centred in them; its top counts from the cell's bottom like every glyph's.
TEST_F(GlyphCacheTest, ColourGlyphsFitTheirCells) {
  struct Case {
    const char* name;
    char32_t character;
    std::int32_t width;
    std::int32_t height;
    PixelOffset glyph_offset;
    std::int32_t fitted_width;
    std::int32_t fitted_height;
    std::int32_t left;
    std::int32_t top;
  };
  // The fit treats U+1F44D as two cells, 18 x 19, and U+2764 as one, 9 x 19. Left = (cells width -
  // fitted width) / 2 and top = fitted height + (19 - fitted height) / 2, both in whole pixels.
  // For example, 8 x 8 gives left (18 - 8) / 2 = 5 and top 8 + 5 = 13, and 20 x 76 scales by 19 /
  // 76 to 5 x 19, giving left 6 and top 19. The font's own top 101 and left 30 play no part.
  for (const Case& test : {
           // 136 x 128 into 18 x 19: scaled by 18 / 136.
           Case{"a wide emoji strike", U'\U0001F44D', 136, 128, {0, 0}, 18, 17, 0, 18},
           Case{"with the glyph offset", U'\U0001F44D', 136, 128, {2, 3}, 18, 17, 2, 21},
           // 40 x 40 into 9 x 19: scaled by 9 / 40.
           Case{"a narrow character", U'\u2764', 40, 40, {0, 0}, 9, 9, 0, 14},
           Case{"a tall one, limited by the cell height", U'\U0001F44D', 20, 76, {0, 0}, 5, 19, 6, 19},
           Case{"small enough: only centred", U'\U0001F44D', 8, 8, {0, 0}, 8, 8, 5, 13},
       }) {
    SCOPED_TRACE(test.name);
    platform::GlyphBitmap bitmap;
    bitmap.character = test.character;
    bitmap.width = test.width;
    bitmap.height = test.height;
    bitmap.top = 101;
    bitmap.left = 30;
    bitmap.buffer.format = platform::GlyphPixels::Format::Rgba;
    bitmap.buffer.bytes.assign(static_cast<std::size_t>(test.width * test.height * 4), 200);
    fonts.bitmaps[test.character] = bitmap;
    loader.loaded.clear();
    const Glyph glyph = placed(test.character, test.glyph_offset);
    ASSERT_EQ(loader.loaded.size(), 1U);
    const platform::GlyphBitmap& placed = loader.loaded.back();
    EXPECT_EQ(placed.buffer.format, platform::GlyphPixels::Format::Rgba);
    // The loader gets the rescaled pixels, not the font's: four bytes per pixel of the fitted
    // size.
    EXPECT_EQ(placed.buffer.bytes.size(), static_cast<std::size_t>(placed.width * placed.height * 4));
    EXPECT_EQ(glyph.width, test.fitted_width);
    EXPECT_EQ(glyph.height, test.fitted_height);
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
  // A hit returns the cached glyph without rasterizing or loading again.
  EXPECT_EQ(cache->get(key, loader, true), first);
  EXPECT_EQ(loader.loaded.size(), 1U);
  EXPECT_EQ(fonts.rasterized.size(), rasterized);
  // Another face or size is another glyph.
  (void)cache->get(GlyphKey{U'x', cache->bold_key(), cache->font_size()}, loader, true);
  (void)cache->get(GlyphKey{U'x', cache->font_key(), cache->font_size() + 1}, loader, true);
  // Face key and size are both part of the key, so each of the two gets adds one load.
  EXPECT_EQ(loader.loaded.size(), 3U);
}

// --- missing glyphs and errors ---

TEST_F(GlyphCacheTest, MissingCharactersShareOnePlaceholderPerFaceAndSize) {
  fonts.missing = {U'\U0001F600', U'\U0001F601'};
  auto cache = create(mono_font());
  ASSERT_NE(cache, nullptr);
  const std::uint32_t size = cache->font_size();
  // Both missing characters resolve to one 5 x 7 placeholder, loaded once for this face and size.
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
  // A missing character with show_missing off and a character the fake fails to rasterize both end
  // the same way. The loader is handed an empty space bitmap and the glyph has no size.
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
    // Creation itself rasterizes, at least the metrics glyph, so the record is emptied again to
    // count only what the box glyph causes.
    fonts.rasterized.clear();
    (void)cache->get(GlyphKey{U'\u2500', cache->font_key(), cache->font_size()}, box_loader, true);
    ASSERT_EQ(box_loader.loaded.size(), 1U);
    if (builtin) {
      EXPECT_TRUE(fonts.rasterized.empty());
      // Built-in glyphs span the whole cell grown by the cell offset `font.offset`, not by the
      // glyph offset.
      EXPECT_EQ(box_loader.loaded[0].width, 9 + 1);    // trunc(average advance) + offset.x
      EXPECT_EQ(box_loader.loaded[0].height, 19 + 2);  // trunc(line height) + offset.y
    } else {
      ASSERT_EQ(fonts.rasterized.size(), 1U);
      // Without the painter the character goes through the fake rasterizer like any other, whose
      // bitmap here is 4 pixels wide.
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
  // Four distinct faces times 95 printable ASCII characters; the CJK glyph is not among them.
  EXPECT_EQ(cache->cached_glyphs(), 4U * 95U);
  EXPECT_EQ(loader.loaded.size(), 1U + 4U * 95U);
  // Index 0 is the CJK glyph loaded before the reset; the regular face's preload then runs from '
  // ' at index 1 to '~' at index 95.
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
  // Arithmetic of the cases: 380 cells of 50 x 55 take 1,045,000 pixels and 380 of 50 x 56 take
  // 1,064,000, and the limit falls between them. The larger sizes are far beyond it.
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
    // RecordingLoader numbers glyphs by load count. With nothing preloaded, 'a' is the first load,
    // so 1. After a preload, the hit returns the regular face's 'a', loaded as number 'a' - ' ' +
    // 1.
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
  // The four faces are loaded anew, so keys go on counting from 5 to 8 instead of restarting.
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
  // Emptying the installed families makes reloading the faces fail.
  fonts.installed.clear();
  font.size.millionths = 20'000'000;
  font.offset = {3, 4};
  font.glyph_offset = {5, 6};
  font.builtin_box_drawing = false;
  EXPECT_FALSE(cache->update_font_size(font).ok());
  // Size, face keys and the box-drawing flag keep their old values, while the cell offset and
  // glyph offset from the new config are already taken.
  EXPECT_EQ(cache->font_size(), 10'000'000U);
  EXPECT_EQ(cache->font_key(), 1U);
  EXPECT_TRUE(cache->builtin_box_drawing());
  EXPECT_EQ(cache->font_offset().y, 4);
  EXPECT_EQ(cache->glyph_offset().x, 5);
}

}  // namespace
}  // namespace vozizu::renderer
