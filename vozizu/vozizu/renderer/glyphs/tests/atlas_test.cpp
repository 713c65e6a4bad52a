/*
 * Tests how an Atlas packs glyphs row by row, what it uploads and how it clears, and how AtlasList
 * and AtlasLoader move from one atlas to the next. All GL calls go to FakeTextureGl, which records
 * calls, live textures and uploaded pixels instead of drawing. Each test constructs the fake
 * before any atlas, so the fake is the one the table's functions reach and it outlives the
 * atlases' texture deletions. Glyph positions are read back from the UV rectangle that inserts
 * return.
 */
#include "vozizu/renderer/glyphs/atlas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "fake_texture_gl.h"
#include "vozizu/renderer/glyphs/load_glyph.h"

namespace vozizu::renderer {
namespace {

using ::testing::ElementsAre;
using testing::FakeTextureGl;

// Fills width x height x 3 bytes, computed in size_t, so the buffer always matches the bitmap's
// size; a 0 x 0 bitmap gets an empty buffer.
GlyphBitmap rgb_bitmap(std::int32_t width, std::int32_t height, std::uint8_t value = 0x80) {
  GlyphBitmap bitmap;
  bitmap.character = U'a';
  bitmap.width = width;
  bitmap.height = height;
  bitmap.buffer.format = GlyphPixels::Format::Rgb;
  bitmap.buffer.bytes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, value);
  return bitmap;
}

struct Position {
  std::int32_t x;
  std::int32_t y;
};
using Outcome = std::variant<Position, AtlasInsertError>;

// Turns the glyph's UV origin back into pixels by multiplying by kAtlasSize: a uv_left of 0.25 in
// a 1024 atlas is x 256. The optional is always engaged.
std::optional<Position> position_of(const Glyph& glyph) {
  return Position{static_cast<std::int32_t>(glyph.uv_left * kAtlasSize),
                  static_cast<std::int32_t>(glyph.uv_bot * kAtlasSize)};
}

// The fake numbers textures from 1, so the first atlas's id is 1. The recorded sequence shows the
// whole 1024 x 1024 texture created with null data, its parameters set while bound, and the
// binding reset to 0 at the end.
TEST(Atlas, CreatesAnEmptyClampedLinearRgbaTexture) {
  FakeTextureGl fake;
  const Atlas atlas(fake.table(), kAtlasSize, false);
  EXPECT_EQ(atlas.id(), 1U);
  EXPECT_THAT(fake.calls,
              ElementsAre("glPixelStorei(0x0CF5, 1)", "glGenTextures(1)", "glBindTexture(0x0DE1, 1)",
                          "glTexImage2D(0x0DE1, 0, 0x1908, 1024, 1024, 0, 0x1908, 0x1401, null)",
                          "glTexParameteri(0x0DE1, 0x2802, 0x812F)", "glTexParameteri(0x0DE1, 0x2803, 0x812F)",
                          "glTexParameteri(0x0DE1, 0x2801, 0x2601)", "glTexParameteri(0x0DE1, 0x2800, 0x2601)",
                          "glBindTexture(0x0DE1, 0)"));
}

// Each case inserts its bitmaps (width x height) one after another into one fresh atlas.
struct PackingCase {
  const char* name;
  std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
  std::vector<Outcome> outcomes;
};

class AtlasPacking : public ::testing::TestWithParam<PackingCase> {};

// The whole case runs against one atlas, so each expected outcome depends on every insert before
// it, including failed ones.
TEST_P(AtlasPacking, PlacesRowByRow) {
  FakeTextureGl fake;
  Atlas atlas(fake.table(), kAtlasSize, false);
  gl::GLuint active_tex = 0;
  const PackingCase& test = GetParam();
  ASSERT_EQ(test.sizes.size(), test.outcomes.size());
  for (std::size_t i = 0; i < test.sizes.size(); ++i) {
    SCOPED_TRACE(i);
    auto inserted = atlas.insert(rgb_bitmap(test.sizes[i].first, test.sizes[i].second), active_tex);
    if (const auto* expected = std::get_if<Position>(&test.outcomes[i])) {
      ASSERT_TRUE(inserted.ok());
      const auto at = position_of(*inserted);
      EXPECT_EQ(at->x, expected->x);
      EXPECT_EQ(at->y, expected->y);
    } else {
      ASSERT_FALSE(inserted.ok());
      EXPECT_EQ(inserted.error(), std::get<AtlasInsertError>(test.outcomes[i]));
    }
  }
}

// Traces: in NewRowBelowTheTallest, 600 + 300 leaves 124 columns, so the 200-wide bitmap starts a
// new row at y 25 (the tallest of the first row), and the 50-wide one follows at x 200. In
// EmptyBitmapAlwaysFits, 1000 + 24 fills the row exactly to 1024, yet a 0 x 0 bitmap still lands
// at x 1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasPacking,
    ::testing::Values(
        PackingCase{"LeftToRight", {{10, 20}, {30, 5}, {7, 7}}, {Position{0, 0}, Position{10, 0}, Position{40, 0}}},
        PackingCase{"NewRowBelowTheTallest",
                    {{600, 10}, {300, 25}, {200, 5}, {50, 5}},
                    {Position{0, 0}, Position{600, 0}, Position{0, 25}, Position{200, 25}}},
        PackingCase{"FullWidthFitsAnEmptyRow", {{1024, 8}, {1, 1}}, {Position{0, 0}, Position{0, 8}}},
        PackingCase{"WiderThanTheAtlas", {{1025, 8}}, {AtlasInsertError::GlyphTooLarge}},
        PackingCase{"AsTallAsTheAtlasIsTooLarge",
                    {{8, 1024}, {8, 1025}},
                    {AtlasInsertError::GlyphTooLarge, AtlasInsertError::GlyphTooLarge}},
        PackingCase{"OneRowShortOfTheAtlasFits", {{8, 1023}}, {Position{0, 0}}},
        // 1000 rows used: the next row has 24 left, and a bitmap 24 tall does not fit it (strictly
        // less), one 23 tall does.
        PackingCase{"HeightEqualToTheSpaceLeftIsFull",
                    {{1024, 1000}, {10, 24}, {10, 23}},
                    {Position{0, 0}, AtlasInsertError::Full, Position{0, 1000}}},
        PackingCase{"EmptyBitmapAlwaysFits",
                    {{1000, 10}, {0, 0}, {24, 4}, {0, 0}},
                    {Position{0, 0}, Position{1000, 0}, Position{1000, 0}, Position{1024, 0}}}),
    [](const ::testing::TestParamInfo<PackingCase>& case_info) { return std::string(case_info.param.name); });

// After a 1000-tall bitmap, the 1020-wide one cannot follow at x 10 (10 + 1020 > 1024), so a new
// row starts at baseline 1000; its 24 remaining rows are too few for 30, so the insert is Full.
// The new row stays started but empty, and only the first bitmap was uploaded.
TEST(Atlas, FullStartsTheNewRowAndKeepsIt) {
  FakeTextureGl fake;
  Atlas atlas(fake.table(), kAtlasSize, false);
  gl::GLuint active_tex = 0;
  ASSERT_TRUE(atlas.insert(rgb_bitmap(10, 1000), active_tex).ok());
  auto full = atlas.insert(rgb_bitmap(1020, 30), active_tex);
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error(), AtlasInsertError::Full);
  EXPECT_EQ(atlas.row_baseline(), 1000);
  EXPECT_EQ(atlas.row_extent(), 0);
  EXPECT_EQ(atlas.row_tallest(), 0);
  EXPECT_EQ(fake.uploads.size(), 1U);
}

// A zero-size insert still returns a glyph on this atlas, but it leaves the row's extent (5) and
// tallest height (9) from the earlier 5 x 9 bitmap as they were.
TEST(Atlas, EmptyBitmapKeepsTheRow) {
  FakeTextureGl fake;
  Atlas atlas(fake.table(), kAtlasSize, false);
  gl::GLuint active_tex = 0;
  ASSERT_TRUE(atlas.insert(rgb_bitmap(5, 9), active_tex).ok());
  auto empty = atlas.insert(rgb_bitmap(0, 0), active_tex);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->height, 0);
  EXPECT_EQ(empty->tex_id, atlas.id());
  EXPECT_EQ(atlas.row_extent(), 5);
  EXPECT_EQ(atlas.row_tallest(), 9);
}

// The 256-wide first glyph pushes the second to x 256, so uv_left = 256 / 1024 = 0.25, uv_width =
// 128 / 1024 = 0.125 and uv_height = 64 / 1024 = 0.0625. `top` is stored in 16 bits, so -70000
// wraps. active_tex starts at 77 to show that binding resets it to 0, and `fake.bound` ending at 0
// shows the texture was unbound after the upload.
TEST(Atlas, GlyphRecordsPositionSizeAndUvRectangle) {
  FakeTextureGl fake;
  Atlas atlas(fake.table(), kAtlasSize, false);
  gl::GLuint active_tex = 77;
  ASSERT_TRUE(atlas.insert(rgb_bitmap(256, 16), active_tex).ok());
  GlyphBitmap bitmap = rgb_bitmap(128, 64);
  bitmap.top = -70000;  // cut to 16 bits
  bitmap.left = 3;
  auto glyph = atlas.insert(bitmap, active_tex);
  ASSERT_TRUE(glyph.ok());
  EXPECT_EQ(active_tex, 0U);
  EXPECT_EQ(glyph->tex_id, atlas.id());
  EXPECT_FALSE(glyph->multicolor);
  EXPECT_EQ(glyph->top, static_cast<std::int16_t>(-70000));
  EXPECT_EQ(glyph->left, 3);
  EXPECT_EQ(glyph->width, 128);
  EXPECT_EQ(glyph->height, 64);
  EXPECT_FLOAT_EQ(glyph->uv_left, 0.25F);
  EXPECT_FLOAT_EQ(glyph->uv_bot, 0.0F);
  EXPECT_FLOAT_EQ(glyph->uv_width, 0.125F);
  EXPECT_FLOAT_EQ(glyph->uv_height, 0.0625F);
  EXPECT_EQ(fake.bound, 0U);
}

// Upload formats: RGB as RGB on desktop contexts, expanded to RGBA on ES contexts; colour glyphs as
// RGBA everywhere and marked multicolour.
TEST(Atlas, UploadFormats) {
  struct Case {
    bool gles;
    GlyphPixels::Format format;
    gl::GLenum uploaded_as;
    bool multicolor;
  };
  // Only RGB on an ES context changes its bytes: an alpha of 255 is appended to each pixel, so the
  // 6 bytes become 8.
  for (const Case& test : {Case{false, GlyphPixels::Format::Rgb, gl::GL_RGB, false},
                           Case{true, GlyphPixels::Format::Rgb, gl::GL_RGBA, false},
                           Case{false, GlyphPixels::Format::Rgba, gl::GL_RGBA, true},
                           Case{true, GlyphPixels::Format::Rgba, gl::GL_RGBA, true}}) {
    SCOPED_TRACE(::testing::PrintToString(test.gles) + " " + std::to_string(static_cast<int>(test.format)));
    FakeTextureGl fake;
    Atlas atlas(fake.table(), kAtlasSize, test.gles);
    GlyphBitmap bitmap;
    bitmap.width = 2;
    bitmap.height = 1;
    bitmap.buffer.format = test.format;
    bitmap.buffer.bytes = test.format == GlyphPixels::Format::Rgb ? std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}
                                                                  : std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    gl::GLuint active_tex = 0;
    auto glyph = atlas.insert(bitmap, active_tex);
    ASSERT_TRUE(glyph.ok());
    EXPECT_EQ(glyph->multicolor, test.multicolor);
    ASSERT_EQ(fake.uploads.size(), 1U);
    EXPECT_EQ(fake.uploads[0].format, test.uploaded_as);
    EXPECT_EQ(fake.uploads[0].texture, atlas.id());
    if (test.gles && test.format == GlyphPixels::Format::Rgb) {
      EXPECT_THAT(fake.uploads[0].pixels, ElementsAre(1, 2, 3, 255, 4, 5, 6, 255));
    } else {
      EXPECT_EQ(fake.uploads[0].pixels, bitmap.buffer.bytes);
    }
  }
}

// A 4 x 4 RGB bitmap needs 48 bytes. With only 10 bytes the insert fails before any upload, so no
// read goes past the buffer.
TEST(Atlas, BufferShorterThanItsSizeIsNotUploaded) {
  FakeTextureGl fake;
  Atlas atlas(fake.table(), kAtlasSize, false);
  GlyphBitmap bitmap = rgb_bitmap(4, 4);
  bitmap.buffer.bytes.resize(10);
  gl::GLuint active_tex = 0;
  EXPECT_FALSE(atlas.insert(bitmap, active_tex).ok());
  EXPECT_TRUE(fake.uploads.empty());
}

// After clear, the next bitmap goes back to 0,0, and the same single texture stays live: clearing
// rewinds packing but creates and deletes nothing.
TEST(Atlas, ClearRewindsPackingAndKeepsTheTexture) {
  FakeTextureGl fake;
  Atlas atlas(fake.table(), kAtlasSize, false);
  gl::GLuint active_tex = 0;
  ASSERT_TRUE(atlas.insert(rgb_bitmap(1000, 10), active_tex).ok());
  ASSERT_TRUE(atlas.insert(rgb_bitmap(100, 10), active_tex).ok());
  atlas.clear();
  auto glyph = atlas.insert(rgb_bitmap(8, 8), active_tex);
  ASSERT_TRUE(glyph.ok());
  EXPECT_EQ(position_of(*glyph)->x, 0);
  EXPECT_EQ(position_of(*glyph)->y, 0);
  EXPECT_THAT(fake.live_textures, ElementsAre(atlas.id()));
}

// --- the list of atlases ---

TEST(AtlasList, FullAtlasMovesOnToANewOne) {
  // The list is built on an ES context. After 1024 x 1000, only 24 rows remain, so the 100-tall
  // bitmap is Full there. The list creates a second atlas, resets active_tex from 5 to 0, and
  // places the glyph at the top of the new texture.
  FakeTextureGl fake;
  AtlasList list(fake.table(), true);
  gl::GLuint active_tex = 5;
  const Glyph first = list.load_glyph(rgb_bitmap(1024, 1000), active_tex);
  const Glyph second = list.load_glyph(rgb_bitmap(10, 100), active_tex);
  EXPECT_EQ(active_tex, 0U);
  ASSERT_EQ(list.atlases().size(), 2U);
  EXPECT_EQ(list.current_atlas(), 1U);
  EXPECT_EQ(first.tex_id, list.atlases()[0].id());
  EXPECT_EQ(second.tex_id, list.atlases()[1].id());
  EXPECT_TRUE(list.atlases()[1].is_gles_context());  // inherited from the full atlas
  EXPECT_FLOAT_EQ(second.uv_bot, 0.0F);
}

// Bitmaps rejected as too large return the first atlas's empty glyph without moving on. Repeating
// them three times shows that neither the atlas count nor the current index grows, and nothing is
// uploaded.
TEST(AtlasList, TooLargeGivesTheEmptyGlyphAndNeverAddsAtlases) {
  FakeTextureGl fake;
  AtlasList list(fake.table(), false);
  gl::GLuint active_tex = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (const auto& [width, height] : {std::pair{8, 1024}, std::pair{1025, 8}, std::pair{2000, 2000}}) {
      EXPECT_EQ(list.load_glyph(rgb_bitmap(width, height), active_tex), empty_glyph(list.atlases()[0].id()));
    }
  }
  EXPECT_EQ(list.atlases().size(), 1U);
  EXPECT_EQ(list.current_atlas(), 0U);
  EXPECT_TRUE(fake.uploads.empty());
}

// Two 600-tall bitmaps cannot share one atlas (600 + 600 > 1024), so three loads need three
// atlases. After clear, the same three loads reuse them and end at index 2 with no fourth atlas
// created.
TEST(AtlasList, ClearRestartsInTheFirstAtlasAndReusesLaterOnes) {
  FakeTextureGl fake;
  AtlasList list(fake.table(), false);
  gl::GLuint active_tex = 0;
  for (int i = 0; i < 3; ++i) (void)list.load_glyph(rgb_bitmap(1024, 600), active_tex);
  ASSERT_EQ(list.atlases().size(), 3U);
  list.clear();
  EXPECT_EQ(list.current_atlas(), 0U);
  for (int i = 0; i < 3; ++i) (void)list.load_glyph(rgb_bitmap(1024, 600), active_tex);
  EXPECT_EQ(list.atlases().size(), 3U);
  EXPECT_EQ(list.current_atlas(), 2U);
}

// The calls are cleared inside the scope, so only the deletions from destroying the list are
// recorded. Each texture is deleted by a call of its own, and the order is not checked.
TEST(AtlasList, DroppingDeletesEveryTextureOneAtATime) {
  FakeTextureGl fake;
  {
    AtlasList list(fake.table(), false);
    gl::GLuint active_tex = 0;
    (void)list.load_glyph(rgb_bitmap(1024, 1000), active_tex);
    (void)list.load_glyph(rgb_bitmap(1024, 1000), active_tex);
    fake.calls.clear();
  }
  EXPECT_TRUE(fake.live_textures.empty());
  EXPECT_THAT(fake.calls, ::testing::UnorderedElementsAre("glDeleteTextures(1, 1)", "glDeleteTextures(1, 2)"));
}

// Going through the LoadGlyph reference shows that AtlasLoader passes its bound active_tex to the
// list: it drops from 9 to 0 when the second atlas is created, and clear returns the list to atlas
// 0.
TEST(AtlasLoader, LoadsThroughTheListAndClearsIt) {
  FakeTextureGl fake;
  AtlasList list(fake.table(), false);
  gl::GLuint active_tex = 9;
  AtlasLoader loader(list, active_tex);
  LoadGlyph& view = loader;
  (void)view.load_glyph(rgb_bitmap(1024, 1000));
  (void)view.load_glyph(rgb_bitmap(1024, 1000));
  EXPECT_EQ(active_tex, 0U);
  EXPECT_EQ(list.current_atlas(), 1U);
  view.clear();
  EXPECT_EQ(list.current_atlas(), 0U);
}

}  // namespace
}  // namespace vozizu::renderer
