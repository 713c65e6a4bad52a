// What the text renderers hand the driver: instance and vertex records, batches that end at their
// limit and at a change of atlas texture, the passes and blend functions of each variant, and the
// per-cell rules (hidden cells, tabs, zero-width characters, hint underlines, strings).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "recording_gl.h"
#include "vozizu/renderer/draw/gles2_renderer.h"
#include "vozizu/renderer/draw/glsl3_renderer.h"

namespace vozizu::renderer {
namespace {

using testing::calls_starting;
using ::testing::ElementsAre;
using testing::RecordingGl;

// White foreground and underline on black, so a hint underline's colour is white.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// Glyphs by character: texture 1 for letters, texture 2 for digits; records every request.
class TableGlyphs : public GlyphSource {
 public:
  // Logs the request, then returns fixed metrics. Texture 2 is for digits and texture 1 for every
  // other character, spaces and combining marks included. Only 'E' is multicolour, and the
  // bound-texture argument is not used.
  Glyph glyph(char32_t character, CellFlags face, bool show_missing, BoundTexture&) override {
    requests.push_back({character, face, show_missing});
    Glyph g;
    g.tex_id = character >= U'0' && character <= U'9' ? 2 : 1;
    g.width = 6;
    g.height = 10;
    g.left = 1;
    g.top = 12;
    g.uv_left = 0.25F;
    g.uv_bot = 0.5F;
    g.uv_width = 0.125F;
    g.uv_height = 0.0625F;
    g.multicolor = character == U'E';
    return g;
  }
  // The defaulted comparison lets the request log be matched with ElementsAre.
  struct Request {
    char32_t character;
    CellFlags face;
    bool show_missing;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> requests;
};

// Gives every cell an opaque background, so the background alpha byte is 255 unless a test changes
// it.
RenderableCell cell(std::size_t line, std::size_t column, char32_t c, CellFlags flags = CellFlags::None) {
  RenderableCell out;
  out.point = {line, column};
  out.character = c;
  out.flags = flags;
  out.bg_alpha = 1.0F;
  out.fg = kWhite;
  out.bg = kBlack;
  out.underline = kWhite;
  return out;
}

TextProgram program() { return TextProgram{{9}, 1, 2, 3}; }

// Same metrics as TableGlyphs and texture 1, with a chosen colour flag and atlas rectangle.
Glyph make_glyph(bool multicolor, float uv_bot, float uv_left, float uv_width, float uv_height) {
  Glyph g;
  g.tex_id = 1;
  g.multicolor = multicolor;
  g.top = 12;
  g.left = 1;
  g.width = 6;
  g.height = 10;
  g.uv_bot = uv_bot;
  g.uv_left = uv_left;
  g.uv_width = uv_width;
  g.uv_height = uv_height;
  return g;
}

TEST(InstanceRecord, FieldsAndFlags) {
  RenderableCell c = cell(7, 300, U'E', CellFlags::WIDE_CHAR);
  c.fg = {1, 2, 3};
  c.bg = {4, 5, 6};
  c.bg_alpha = 0.5F;
  TableGlyphs glyphs;
  BoundTexture bound;
  const auto instance = make_instance(c, c.flags, glyphs.glyph(U'E', CellFlags::None, true, bound));
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->col, 300);
  EXPECT_EQ(instance->row, 7);
  EXPECT_EQ(instance->left, 1);
  EXPECT_EQ(instance->top, 12);
  EXPECT_EQ(instance->uv_bot, 0.5F);
  EXPECT_EQ(instance->flags, COLORED | WIDE_CHAR);
  EXPECT_EQ((std::array{instance->r, instance->g, instance->b}), (std::array<std::uint8_t, 3>{1, 2, 3}));
  // 0.5 x 255 = 127.5, truncated.
  EXPECT_EQ((std::array{instance->bg_r, instance->bg_g, instance->bg_b, instance->bg_a}),
            (std::array<std::uint8_t, 4>{4, 5, 6, 127}));
}

// Out-of-range values clamp to 0 or 255, and NaN gives 0.
TEST(InstanceRecord, BackgroundAlphaClampsAndIgnoresNan) {
  for (auto [alpha, expected] : {std::pair{1.5F, 255}, std::pair{-1.0F, 0}, std::pair{std::nanf(""), 0},
                                 std::pair{1.0F, 255}, std::pair{0.0F, 0}}) {
    EXPECT_EQ(alpha_byte(alpha), expected) << alpha;
  }
}

// Coordinates never wrap: a cell beyond the 16-bit instance range is left out instead of drawn at a
// wrapped column, and ES 2.0 vertices past 32767 pixels keep their exact position.
TEST(TextRecords, CoordinatesNeverWrap) {
  const Glyph glyph = make_glyph(false, 0, 0, 0, 0);
  // 65535 is the largest 16-bit value, so both coordinates still fit.
  EXPECT_TRUE(make_instance(cell(65535, 65535, U'a'), CellFlags::None, glyph));
  // One past the 16-bit range on either coordinate gives no instance at all.
  EXPECT_FALSE(make_instance(cell(0, 65536, U'a'), CellFlags::None, glyph));
  EXPECT_FALSE(make_instance(cell(65536, 0, U'a'), CellFlags::None, glyph));

  TextVertex quad[4];
  // With 8 × 16 cells: x = 5000 × 8 = 40000 and top = 3000 × 16 = 48000. The wide cell's right
  // edge is 5002 × 8 = 40016. The glyph starts at 40000 + 1, its top is 48016 - 12 = 48004, and
  // its bottom is 48004 + 10.
  make_quad(cell(3000, 5000, U'a', CellFlags::WIDE_CHAR), CellFlags::WIDE_CHAR, glyph, 8, 16, quad);
  EXPECT_EQ(quad[0].x, 40000);        // left edge, beyond signed 16 bits
  EXPECT_EQ(quad[0].y, 3001 * 16);    // bottom edge
  EXPECT_EQ(quad[1].y, 48000);        // top edge
  EXPECT_EQ(quad[2].x, 40016);        // two cells wide
  EXPECT_EQ(quad[1].glyph_x, 40001);  // glyph left
  EXPECT_EQ(quad[1].glyph_y, 48016 - 12);
  EXPECT_EQ(quad[3].glyph_x, 40007);  // glyph keeps its own width
  EXPECT_EQ(quad[3].glyph_y, 48004 + 10);
}

// 8.9 × 16.2 truncates to 8 × 16. The bottom corners take v = 0.5 + 0.0625 and the right corners u
// = 0.25 + 0.125.
TEST(TextRecords, QuadTextureCorners) {
  const Glyph glyph = make_glyph(true, 0.5F, 0.25F, 0.125F, 0.0625F);
  TextVertex quad[4];
  make_quad(cell(0, 0, U'a'), CellFlags::None, glyph, 8.9F, 16.2F, quad);
  EXPECT_EQ(quad[2].x, 8);  // whole pixels per cell
  EXPECT_EQ(quad[0].y, 16);
  EXPECT_EQ((std::array{quad[0].u, quad[0].v}), (std::array{0.25F, 0.5625F}));
  EXPECT_EQ((std::array{quad[1].u, quad[1].v}), (std::array{0.25F, 0.5F}));
  EXPECT_EQ((std::array{quad[2].u, quad[2].v}), (std::array{0.375F, 0.5F}));
  EXPECT_EQ((std::array{quad[3].u, quad[3].v}), (std::array{0.375F, 0.5625F}));
  EXPECT_EQ(quad[0].colored, 1);
}

// A thousand cells per line, so even 65537 cells stay inside the 16-bit line and column range.
std::vector<RenderableCell> letters(std::size_t count) {
  std::vector<RenderableCell> cells;
  cells.reserve(count);
  for (std::size_t i = 0; i < count; ++i) cells.push_back(cell(i / 1000, i % 1000, U'a'));
  return cells;
}

// 8000 / 8 and 16000 / 16 give a thousand columns and a thousand lines, enough for `letters`.
const DisplaySize kLargeSize{8000, 16000, 8, 16, 0, 0};

// One cell past the limit gives a full batch and a batch of one. Each is drawn twice, once per
// pass. All the letters share texture 1, so it is bound once.
TEST(Glsl3Batches, SplitAtTheLimitAndAtEachTextureChange) {
  RecordingGl gl;
  Glsl3Renderer renderer(gl.table(), program());
  TableGlyphs glyphs;
  RenderLines lines;
  std::vector<RenderableCell> cells = letters(Glsl3Renderer::kBatchLimit + 1);
  renderer.draw_cells(kLargeSize, glyphs, cells, {}, lines);
  EXPECT_THAT(calls_starting(gl, "draw_instanced"),
              ElementsAre("draw_instanced 65536", "draw_instanced 65536", "draw_instanced 1", "draw_instanced 1"));
  EXPECT_THAT(calls_starting(gl, "pass"), ElementsAre("pass 0", "pass 1", "pass 0", "pass 1"));
  // The texture is bound once: the second batch uses the same one.
  EXPECT_THAT(calls_starting(gl, "bind_texture"), ElementsAre("bind_texture 1"));

  gl.calls.clear();
  // 'a' and 'b' share texture 1, then '1' needs texture 2 and 'c' texture 1 again. That gives
  // batches of 2, 1 and 1, each drawn in both passes.
  cells = {cell(0, 0, U'a'), cell(0, 1, U'b'), cell(0, 2, U'1'), cell(0, 3, U'c')};
  renderer.draw_cells(kLargeSize, glyphs, cells, {}, lines);
  EXPECT_THAT(calls_starting(gl, "draw_instanced"),
              ElementsAre("draw_instanced 2", "draw_instanced 2", "draw_instanced 1", "draw_instanced 1",
                          "draw_instanced 1", "draw_instanced 1"));
  // Texture 1 is still bound from the frame before.
  EXPECT_THAT(calls_starting(gl, "bind_texture"), ElementsAre("bind_texture 2", "bind_texture 1"));

  // An atlas upload binds its own texture: the next batch binds again.
  gl.calls.clear();
  // Clears the renderer's memory of the bound texture, as after an atlas upload binds another one.
  renderer.bound_texture().forget();
  renderer.draw_cells(kLargeSize, glyphs, std::span(cells).first(1), {}, lines);
  EXPECT_THAT(calls_starting(gl, "bind_texture"), ElementsAre("bind_texture 1"));
}

// Without dual-source blending each batch takes four passes, each with its own blend function. The
// extra cell starts a second batch, so two batches are counted, not eight draw calls.
TEST(Gles2Batches, SplitAt16383GlyphsWithFourPassesWithoutDualSource) {
  RecordingGl gl;
  Gles2Renderer renderer(gl.table(), program(), false);
  TableGlyphs glyphs;
  RenderLines lines;
  const std::vector<RenderableCell> cells = letters(Gles2Renderer::kBatchQuads + 1);
  renderer.draw_cells(kLargeSize, glyphs, cells, {}, lines);
  // Six indices per quad, two triangles: 16383 × 6 = 98298.
  const auto full = "draw_elements " + std::to_string(16383 * 6);
  EXPECT_THAT(
      calls_starting(gl, "draw_elements"),
      ElementsAre(full, full, full, full, "draw_elements 6", "draw_elements 6", "draw_elements 6", "draw_elements 6"));
  EXPECT_THAT(calls_starting(gl, "pass"),
              ElementsAre("pass 0", "pass 1", "pass 2", "pass 3", "pass 0", "pass 1", "pass 2", "pass 3"));
  EXPECT_THAT(calls_starting(gl, "blend"),
              ElementsAre("blend 1 0 1 0", "blend 0 769 0 1", "blend 773 1 0 1", "blend 1 1 1 771", "blend 1 0 1 0",
                          "blend 0 769 0 1", "blend 773 1 0 1", "blend 1 1 1 771"));
  EXPECT_EQ(renderer.batches_rendered(), 2u);
}

// With dual-source blending each batch takes two passes. 'a' on texture 1 forms one quad, '1' and
// '2' on texture 2 form two quads (12 indices), and the two blend functions alternate.
TEST(Gles2Batches, DualSourceTakesTwoPassesAndSplitsAtTextureChanges) {
  RecordingGl gl;
  Gles2Renderer renderer(gl.table(), program(), true);
  TableGlyphs glyphs;
  RenderLines lines;
  const std::vector<RenderableCell> cells{cell(0, 0, U'a'), cell(0, 1, U'1'), cell(0, 2, U'2')};
  renderer.draw_cells(kLargeSize, glyphs, cells, {}, lines);
  EXPECT_THAT(calls_starting(gl, "draw_elements"),
              ElementsAre("draw_elements 6", "draw_elements 6", "draw_elements 12", "draw_elements 12"));
  EXPECT_THAT(calls_starting(gl, "blend"), ElementsAre("blend 1 0 1 0", "blend 35065 35066 35065 35066",
                                                       "blend 1 0 1 0", "blend 35065 35066 35065 35066"));
  EXPECT_THAT(calls_starting(gl, "bind_texture"), ElementsAre("bind_texture 1", "bind_texture 2"));
}

// The same per-cell rules in both variants.
class CellRules : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the variant: true gives the instanced renderer, false the quad renderer
  // with dual-source blending.
  std::unique_ptr<TextRenderer> make(RecordingGl& gl) {
    if (GetParam()) return std::make_unique<Glsl3Renderer>(gl.table(), program());
    return std::make_unique<Gles2Renderer>(gl.table(), program(), true);
  }
};

// The accented cell asks for 'e', then for each zero-width character in the same face without the
// missing-glyph box. The hidden cell becomes a space in its italic face, with HIDDEN dropped from
// the face and its zero-width character skipped. The tab is requested as a space.
TEST_P(CellRules, FaceHiddenTabAndZeroWidth) {
  RecordingGl gl;
  auto renderer = make(gl);
  TableGlyphs glyphs;
  RenderLines lines;
  RenderableCell accented = cell(0, 0, U'e', CellFlags::BOLD);
  accented.extra = RenderableCellExtra{{U'\u0301', U'\u0302'}, std::nullopt};
  RenderableCell hidden = cell(0, 1, U'x', CellFlags::HIDDEN | CellFlags::ITALIC);
  hidden.extra = RenderableCellExtra{{U'\u0301'}, std::nullopt};
  const std::vector<RenderableCell> cells{accented, hidden, cell(0, 2, U'\t', CellFlags::BOLD_ITALIC)};
  renderer->draw_cells(kLargeSize, glyphs, cells, {}, lines);
  using R = TableGlyphs::Request;
  EXPECT_THAT(glyphs.requests, ElementsAre(R{U'e', CellFlags::BOLD, true}, R{U'\u0301', CellFlags::BOLD, false},
                                           R{U'\u0302', CellFlags::BOLD, false}, R{U' ', CellFlags::ITALIC, true},
                                           R{U' ', CellFlags::BOLD_ITALIC, true}));
}

TEST_P(CellRules, HintUnderlinesCoveredCellsAndWidensTheirDamage) {
  RecordingGl gl;
  auto renderer = make(gl);
  TableGlyphs glyphs;
  RenderLines lines;
  const terminal::CellHyperlink link("id", "https://example.org");
  // Grid lines are viewport lines minus the display offset (2 here).
  const HintHighlight by_position{
      {terminal::Line{-1}, terminal::Column{1}}, {terminal::Line{-1}, terminal::Column{2}}, std::nullopt};
  const HintHighlight by_link{{terminal::Line{-50}, terminal::Column{0}},
                              {terminal::Line{-50}, terminal::Column{0}},
                              terminal::CellHyperlink("id", "https://example.org")};
  std::vector<RenderableCell> cells{cell(1, 0, U'a'), cell(1, 1, U'b'), cell(1, 2, U'c'), cell(3, 4, U'd')};
  cells[3].extra = RenderableCellExtra{{}, link};
  // A linked cell inside the positional hint is not covered by it.
  RenderableCell linked_inside = cell(1, 2, U'e');
  linked_inside.extra = RenderableCellExtra{{}, terminal::CellHyperlink("other", "x")};
  cells.push_back(linked_inside);

  std::vector<ViewportPoint> damaged;
  HintContext hints{true, &by_position, &by_link, 2, [&](ViewportPoint p) { damaged.push_back(p); }};
  renderer->draw_cells(kLargeSize, glyphs, cells, hints, lines);
  EXPECT_THAT(lines.runs(CellFlags::UNDERLINE),
              ElementsAre(RenderLine{{1, 1}, {1, 2}, kWhite}, RenderLine{{3, 4}, {3, 4}, kWhite}));
  EXPECT_THAT(damaged, ElementsAre(ViewportPoint{1, 1}, ViewportPoint{1, 2}, ViewportPoint{3, 4}));

  // Nothing highlighted: no underline.
  RenderLines none;
  // Both highlights stay set, yet clearing this alone stops the hint underlines.
  hints.any_highlighted = false;
  renderer->draw_cells(kLargeSize, glyphs, cells, hints, none);
  EXPECT_TRUE(none.runs(CellFlags::UNDERLINE).empty());
}

// The wide character at column 6 also fills column 7, so the '_' after it is dropped and 'b' lands
// at column 8. That leaves three glyph requests and three cells, the wide one flagged and all with
// an opaque background.
TEST_P(CellRules, StringSkipsTheCharacterAfterAWideOne) {
  RecordingGl gl;
  auto renderer = make(gl);
  TableGlyphs glyphs;
  renderer->draw_string({2, 5}, kWhite, kBlack, U"a\u4e00_b", kLargeSize, glyphs);
  using R = TableGlyphs::Request;
  EXPECT_THAT(glyphs.requests, ElementsAre(R{U'a', CellFlags::None, true}, R{U'\u4e00', CellFlags::None, true},
                                           R{U'b', CellFlags::None, true}));
  const std::vector<RenderableCell> cells = string_cells({2, 5}, kWhite, kBlack, U"a\u4e00_b");
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1].point, (ViewportPoint{2, 6}));
  EXPECT_EQ(cells[1].flags, CellFlags::WIDE_CHAR);
  EXPECT_EQ(cells[2].point, (ViewportPoint{2, 8}));
  EXPECT_EQ(cells[2].bg_alpha, 1.0F);
}

INSTANTIATE_TEST_SUITE_P(Variants, CellRules, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param_info) {
  return std::string(param_info.param ? "Glsl3" : "Gles2");
});

}  // namespace
}  // namespace vozizu::renderer
