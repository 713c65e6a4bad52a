// Frames drawn on a real driver (Mesa llvmpipe through headless EGL natively, WGL under Wine) and
// read back: glyph cells from the built-in painter in their colours, backgrounds, hidden and wide
// cells, padding, cursors, underline styles and batches that split; the three text renderers agree.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "draw_scene.h"
#include "vozizu/renderer/draw/cursor_rects.h"

namespace vozizu::renderer {
namespace {

using namespace testing;  // NOLINT: the scene and its pixel helpers

// The expected frame of glyph cells: the clear colour, each cell's background where its alpha is 1,
// and the glyph's coverage blended over it in the text colour.
class ExpectedFrame {
 public:
  explicit ExpectedFrame(const DisplaySize& size) : size_(size) {
    pixels_.assign(static_cast<std::size_t>(size.width * size.height), pixel(Scene::kClear));
  }
  Pixel& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * static_cast<int>(size_.width) + x)]; }

  void add(const RenderableCell& c, AtlasGlyphs& glyphs) {
    const int cw = static_cast<int>(size_.cell_width);
    const int ch = static_cast<int>(size_.cell_height);
    const int x0 = static_cast<int>(size_.padding_x) + static_cast<int>(c.point.column) * cw;
    const int y0 = static_cast<int>(size_.padding_y) + static_cast<int>(c.point.line) * ch;
    const int cells = terminal::contains(c.flags, CellFlags::WIDE_CHAR) ? 2 : 1;
    if (c.bg_alpha >= 1.0F) {
      for (int y = y0; y < y0 + ch; ++y) {
        for (int x = x0; x < x0 + cells * cw; ++x) at(x, y) = pixel(c.bg);
      }
    }
    if (terminal::contains(c.flags, CellFlags::HIDDEN)) return;
    const GlyphBitmap* bitmap = glyphs.bitmap(c.character);
    if (bitmap == nullptr) return;
    const int gx = x0 + bitmap->left;
    const int gy = y0 + ch - bitmap->top;
    for (int y = 0; y < bitmap->height; ++y) {
      for (int x = 0; x < bitmap->width; ++x) {
        const float coverage = bitmap->buffer.bytes[static_cast<std::size_t>(y * bitmap->width + x) * 3] / 255.0F;
        Pixel& p = at(gx + x, gy + y);
        p = mix(p, pixel(c.fg), coverage);
      }
    }
  }

  // Counts and reports pixels further than `tolerance` from the frame.
  int compare(const Scene& scene, int tolerance) {
    int wrong = 0;
    for (int y = 0; y < static_cast<int>(size_.height); ++y) {
      for (int x = 0; x < static_cast<int>(size_.width); ++x) {
        if (!near(scene.at(x, y), at(x, y), tolerance)) {
          if (++wrong <= 5)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << text(scene.at(x, y)) << " expected "
                          << text(at(x, y));
        }
      }
    }
    return wrong;
  }

 private:
  DisplaySize size_;
  std::vector<Pixel> pixels_;
};

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 200, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{250, 240, 0};
constexpr Rgb kMagenta{200, 0, 180};

// Cells 8 x 16 with the baseline 3 pixels above their bottom.
const FontMetrics kMetrics{8, 16, -3, -1, 1, 5, 1};

class DrawOnDriver : public ::testing::TestWithParam<Variant> {};

// Built-in glyphs in their colours over backgrounds of alpha 1 and 0, a hidden cell, a wide cell's
// background, all placed inside the padding; glyph textures of 16 x 16 texels hold two glyphs each,
// so the frame's batches change texture several times.
TEST_P(DrawOnDriver, GlyphCellsBackgroundsAndPadding) {
  const DisplaySize size{8 * 7 + 2 * 3, 16 * 2 + 2 * 5, 8, 16, 3, 5};
  auto scene = Scene::open(GetParam(), size, kMetrics, 16);
  ASSERT_TRUE(scene);
  const std::vector<RenderableCell> cells{
      cell(0, 0, U'\u2588', kRed, kBlue),        // full block
      cell(0, 1, U'\u2580', kGreen, kBlack),     // upper half
      cell(0, 2, U'\u258C', kYellow, kBlue),     // left half
      cell(0, 3, U'\u2591', kWhite, kBlack),     // light shade
      cell(0, 4, U'\u2593', kMagenta, kGreen),   // dark shade
      cell(0, 5, U'\u2500', kWhite, kBlue),      // light horizontal
      cell(0, 6, U'\u254B', kYellow, kMagenta),  // heavy cross
      cell(1, 0, U' ', kWhite, kRed, 0.0F),      // transparent background: the clear colour shows
      cell(1, 1, U'\u2588', kWhite, kYellow, 1.0F, CellFlags::HIDDEN),
      cell(1, 2, U' ', kWhite, kMagenta, 1.0F, CellFlags::WIDE_CHAR),  // covers columns 2 and 3
      cell(1, 4, U'\u2584', kGreen, kRed, 0.0F),                       // lower half over the clear colour
      cell(1, 5, U'\u2502', kRed, kWhite),                             // light vertical
      cell(1, 6, U'\u2592', kBlue, kYellow),                           // medium shade
  };
  scene->draw(cells);
  ExpectedFrame expected(size);
  for (const RenderableCell& c : cells) expected.add(c, *scene->glyphs);
  EXPECT_EQ(expected.compare(*scene, 1), 0);
  EXPECT_GE(scene->glyphs->textures(), 4u);
  EXPECT_GE(scene->text->batches_rendered(), 4u);
  // Spot checks that do not depend on the expected-frame builder.
  EXPECT_EQ(scene->at(3, 5), pixel(kRed));             // first pixel of the text area
  EXPECT_EQ(scene->at(2, 5), pixel(Scene::kClear));    // padding
  EXPECT_EQ(scene->at(3 + 8, 5 + 15), pixel(kBlack));  // upper half: bottom row shows the background
  EXPECT_EQ(scene->at(3 + 8, 5), pixel(kGreen));
  EXPECT_EQ(scene->at(3 + 31, 5 + 16 + 8), pixel(kMagenta));    // wide background, second cell
  EXPECT_EQ(scene->at(3 + 8 + 4, 5 + 16 + 8), pixel(kYellow));  // hidden: background only
  EXPECT_EQ(scene->at(3 + 2, 5 + 16 + 8), pixel(Scene::kClear));
}

// Every cursor shape and every line style, from their rectangles.
TEST_P(DrawOnDriver, CursorsAndLineStyles) {
  // Cells 10 x 20, padding 3 x 5, 6 columns and 4 lines.
  const DisplaySize size{10 * 6 + 2 * 3, 20 * 4 + 2 * 5, 10, 20, 3, 5};
  const FontMetrics metrics{10, 20, -4, -2, 1, 6, 2};
  auto scene = Scene::open(GetParam(), size, metrics, 64);
  ASSERT_TRUE(scene);
  std::vector<RenderableCell> cells{
      cell(0, 0, U' ', kRed, kBlack, 1.0F, CellFlags::UNDERLINE),
      cell(0, 1, U' ', kRed, kBlack, 1.0F, CellFlags::UNDERLINE),
      cell(0, 3, U' ', kGreen, kBlack, 1.0F, CellFlags::STRIKEOUT),
      cell(1, 0, U' ', kYellow, kBlack, 1.0F, CellFlags::DOUBLE_UNDERLINE),
      cell(1, 2, U' ', kWhite, kBlack, 1.0F, CellFlags::DASHED_UNDERLINE),
      cell(1, 3, U' ', kWhite, kBlack, 1.0F, CellFlags::DASHED_UNDERLINE),
      cell(2, 0, U' ', kWhite, kBlack, 1.0F, CellFlags::DOTTED_UNDERLINE),
      cell(2, 1, U' ', kWhite, kBlack, 1.0F, CellFlags::DOTTED_UNDERLINE),
      cell(3, 0, U' ', kWhite, kBlack, 1.0F, CellFlags::UNDERCURL),
  };
  std::vector<RenderRect> cursors;
  for (auto [column, shape] : {std::pair{3, CursorShape::Beam}, std::pair{4, CursorShape::Underline}}) {
    auto r =
        cursor_rects(RenderableCursor{{2, static_cast<std::size_t>(column)}, shape, 1, kMagenta, kBlack}, size, 0.2F);
    cursors.insert(cursors.end(), r.begin(), r.end());
  }
  auto hollow = cursor_rects(RenderableCursor{{3, 3}, CursorShape::HollowBlock, 2, kBlue, kBlack}, size, 0.2F);
  cursors.insert(cursors.end(), hollow.begin(), hollow.end());
  scene->draw(cells, cursors);

  // Rows from the window's top; a cell's line L spans rows 5 + 20L to 5 + 20L + 19.
  auto row_of = [](int line, int from_bottom) { return 5 + 20 * line + 19 - from_bottom; };
  const int x0 = 3;
  // Underline: baseline 4 above the bottom, position -2, one pixel: round(20 - 4 + 2 - 0.5) = 18 -> row 18.
  for (int x = x0; x < x0 + 20; ++x) {
    EXPECT_EQ(scene->at(x, 5 + 18), pixel(kRed)) << x;
    EXPECT_EQ(scene->at(x, 5 + 17), pixel(kBlack)) << x;
    EXPECT_EQ(scene->at(x, 5 + 19), pixel(kBlack)) << x;
  }
  EXPECT_EQ(scene->at(x0 + 20, 5 + 18), pixel(Scene::kClear));  // the run ends with its cells
  // Strikeout: 6 above the baseline, two pixels: round(20 - 4 - 6 - 1) = 9 -> rows 9 and 10.
  EXPECT_EQ(scene->at(x0 + 35, 5 + 9), pixel(kGreen));
  EXPECT_EQ(scene->at(x0 + 35, 5 + 10), pixel(kGreen));
  EXPECT_EQ(scene->at(x0 + 35, 5 + 11), pixel(kBlack));
  EXPECT_EQ(scene->at(x0 + 35, 5 + 8), pixel(kBlack));
  // Double underline: tops 3 and 1 above the bottom: round(20 - 3 - 0.5) = 17, round(20 - 1 - 0.5) = 19.
  EXPECT_EQ(scene->at(x0 + 5, row_of(1, 2)), pixel(kYellow));
  EXPECT_EQ(scene->at(x0 + 5, row_of(1, 0)), pixel(kYellow));
  EXPECT_EQ(scene->at(x0 + 5, row_of(1, 1)), pixel(kBlack));
  // Dashed, cell width 10: columns 0-2 and 7-9 of each cell are drawn, 3-6 are gaps.
  const int dashed_row = 5 + 20 + 18;
  for (int column = 0; column < 20; ++column) {
    const int in_cell = column % 10;
    const bool drawn = in_cell <= 2 || in_cell >= 7;
    EXPECT_EQ(scene->at(x0 + 20 + column, dashed_row), pixel(drawn ? kWhite : kBlack)) << column;
  }
  // Dotted, thickness 1 and an even cell width: every other column on the row 2 above the cell's
  // bottom (|descent| - |position|), continuing across the cell border.
  for (int column = 0; column < 20; ++column) {
    EXPECT_EQ(scene->at(x0 + column, row_of(2, 2)), pixel(column % 2 == 0 ? kWhite : kBlack)) << column;
    EXPECT_EQ(scene->at(x0 + column, row_of(2, 1)), pixel(kBlack)) << column;
  }
  // Undercurl: one period per cell with amplitude |descent| / 2 inside the descent area; compared
  // with the curve's coverage, with a tolerance for the driver's arithmetic.
  for (int column = 0; column < 10; ++column) {
    for (int from_bottom = 0; from_bottom < 4; ++from_bottom) {
      const float position = 2.0F;  // |descent| / 2
      const float curve =
          position / 2 * std::cos((static_cast<float>(column) + 0.5F) * 2 * 3.1415926538F / 10.0F) + position - 1;
      const float y = static_cast<float>(from_bottom);
      const float d = std::max(y - curve, std::max(curve - y, 0.0F));
      const float alpha = std::clamp(1 - d * d, 0.0F, 1.0F);
      const Pixel want = mix(pixel(kBlack), pixel(kWhite), alpha);
      EXPECT_TRUE(near(scene->at(x0 + column, row_of(3, from_bottom)), want, 6))
          << column << "," << from_bottom << ": " << text(scene->at(x0 + column, row_of(3, from_bottom))) << " want "
          << text(want);
    }
  }
  // Beam: 2 pixels wide (0.2 x 10) at the cell's left; underline cursor: the cell's 2 bottom rows.
  EXPECT_EQ(scene->at(x0 + 30, row_of(2, 10)), pixel(kMagenta));
  EXPECT_EQ(scene->at(x0 + 31, row_of(2, 10)), pixel(kMagenta));
  EXPECT_EQ(scene->at(x0 + 32, row_of(2, 10)), pixel(Scene::kClear));
  EXPECT_EQ(scene->at(x0 + 45, row_of(2, 0)), pixel(kMagenta));
  EXPECT_EQ(scene->at(x0 + 45, row_of(2, 1)), pixel(kMagenta));
  EXPECT_EQ(scene->at(x0 + 45, row_of(2, 2)), pixel(Scene::kClear));
  // Hollow block over two cells: a 2-pixel frame around columns 3 and 4 of line 3.
  const int left = x0 + 30;
  const int top = 5 + 60;
  EXPECT_EQ(scene->at(left, top), pixel(kBlue));
  EXPECT_EQ(scene->at(left + 19, top + 19), pixel(kBlue));
  EXPECT_EQ(scene->at(left + 1, top + 10), pixel(kBlue));
  EXPECT_EQ(scene->at(left + 2, top + 10), pixel(Scene::kClear));
  EXPECT_EQ(scene->at(left + 18, top + 10), pixel(kBlue));
  EXPECT_EQ(scene->at(left + 17, top + 10), pixel(Scene::kClear));
  EXPECT_EQ(scene->at(left + 10, top + 1), pixel(kBlue));
  EXPECT_EQ(scene->at(left + 10, top + 2), pixel(Scene::kClear));
}

// More cells than one batch holds: every cell is drawn, in as many batches as the limit asks for.
TEST_P(DrawOnDriver, BatchesSplitAtTheirLimit) {
  // 1 x 1 pixel cells: 260 x 256 = 66560 cells, past the 65536 of one instanced batch.
  const DisplaySize size{260, 256, 1, 1, 0, 0};
  const FontMetrics metrics{1, 1, 0, 0, 1, 0, 1};
  auto scene = Scene::open(GetParam(), size, metrics, 4);
  ASSERT_TRUE(scene);
  GlyphBitmap dot;
  dot.width = dot.height = dot.top = 1;
  dot.buffer.bytes = {255, 255, 255};
  scene->glyphs->add(U'.', dot);
  std::vector<RenderableCell> cells;
  for (std::size_t line = 0; line < 256; ++line) {
    for (std::size_t column = 0; column < 260; ++column) {
      const auto shade = static_cast<std::uint8_t>(column);
      cells.push_back(cell(line, column, U'.', Rgb{shade, static_cast<std::uint8_t>(line), 99}, kBlack));
    }
  }
  scene->draw(cells);
  const std::size_t expected_batches =
      scene->renderer->text_renderer_kind() == TextRendererKind::Glsl3 ? 2 : (cells.size() + 16382) / 16383;
  EXPECT_EQ(scene->text->batches_rendered(), expected_batches);
  int wrong = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 260; ++x) {
      if (scene->at(x, y) != (Pixel{x & 0xFF, y, 99}) && ++wrong < 5) ADD_FAILURE() << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, DrawOnDriver, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The same scene through each text renderer: the OpenGL 3.3 frame, the dual-source ES 2.0 frame and
// the multi-pass ES 2.0 frame agree within one step on blended values (the multi-pass blend table
// against per-channel coverage), colour glyphs included.
TEST(DrawAgreement, TextRenderersDrawTheSameFrame) {
  const DisplaySize size{8 * 12 + 4, 16 * 4 + 2, 8, 16, 2, 1};
  std::vector<RenderableCell> cells;
  const std::vector<char32_t> characters = {U'\u2588', U'\u2591', U'\u2592', U'\u2593', U'\u2500', U'\u253C',
                                            U'\u2571', U'\u256D', U'\u2580', U'S',      U'E',      U' '};
  for (std::size_t line = 0; line < 4; ++line) {
    for (std::size_t column = 0; column < 12; ++column) {
      const auto k = static_cast<std::uint8_t>(line * 12 + column);
      RenderableCell c = cell(line, column, characters[(column + line) % characters.size()],
                              Rgb{static_cast<std::uint8_t>(k * 37), static_cast<std::uint8_t>(255 - k * 11),
                                  static_cast<std::uint8_t>(k * 71)},
                              Rgb{static_cast<std::uint8_t>(k * 13), static_cast<std::uint8_t>(k * 5), 90},
                              (line + column) % 5 == 0 ? 0.0F : 1.0F);
      if (column == 10 && line == 1) c.flags = CellFlags::WIDE_CHAR;
      if (column == 11 && line == 1) continue;  // the spacer
      cells.push_back(c);
    }
  }
  // A colour glyph: a premultiplied gradient of alpha over half the cell.
  GlyphBitmap emoji;
  emoji.width = 8;
  emoji.height = 8;
  emoji.top = 12;
  emoji.buffer.format = GlyphPixels::Format::Rgba;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int alpha = x * 36;
      emoji.buffer.bytes.insert(emoji.buffer.bytes.end(),
                                {static_cast<std::uint8_t>(alpha * 200 / 255),
                                 static_cast<std::uint8_t>(alpha * y * 30 / 255), 0, static_cast<std::uint8_t>(alpha)});
    }
  }

  // A glyph with its own coverage per colour channel, as subpixel text has.
  GlyphBitmap subpixel;
  subpixel.width = 6;
  subpixel.height = 12;
  subpixel.left = 1;
  subpixel.top = 14;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 6; ++x) {
      subpixel.buffer.bytes.insert(subpixel.buffer.bytes.end(),
                                   {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 21),
                                    static_cast<std::uint8_t>((x + y) % 3 == 0 ? 255 : 40)});
    }
  }

  std::vector<std::vector<Pixel>> frames;
  for (const Variant& variant : {kVariants[0], kVariants[1], kVariants[2]}) {
    SCOPED_TRACE(variant.name);
    auto scene = Scene::open(variant, size, kMetrics, 64);
    ASSERT_TRUE(scene);
    scene->glyphs->add(U'E', emoji);
    scene->glyphs->add(U'S', subpixel);
    scene->draw(cells);
    std::vector<Pixel> frame;
    for (int y = 0; y < static_cast<int>(size.height); ++y) {
      for (int x = 0; x < static_cast<int>(size.width); ++x) frame.push_back(scene->at(x, y));
    }
    frames.push_back(std::move(frame));
    // The colour glyph's opaque end shows its own colour, its transparent start the background.
    const RenderableCell& emoji_cell = cells[10];
    const int ex = 2 + 8 * static_cast<int>(emoji_cell.point.column);
    const int ey = 1 + 16 * static_cast<int>(emoji_cell.point.line) + 4;
    const Pixel under = emoji_cell.bg_alpha > 0 ? pixel(emoji_cell.bg) : pixel(Scene::kClear);
    EXPECT_TRUE(near(scene->at(ex, ey), under, 1)) << text(scene->at(ex, ey));
    // The last column: alpha 252 of 255, red 197 premultiplied.
    EXPECT_TRUE(near(scene->at(ex + 7, ey), mix(under, Pixel{200, 0, 0}, 252.0F / 255.0F), 2))
        << text(scene->at(ex + 7, ey));
  }
  ASSERT_EQ(frames.size(), 3u);
  for (std::size_t f = 1; f < frames.size(); ++f) {
    int differ = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i) {
      if (!near(frames[0][i], frames[f][i], 1) && ++differ <= 5) {
        ADD_FAILURE() << "frame " << f << " pixel " << i % static_cast<std::size_t>(size.width) << ","
                      << i / static_cast<std::size_t>(size.width) << ": " << text(frames[f][i]) << " against "
                      << text(frames[0][i]);
      }
    }
    EXPECT_EQ(differ, 0) << "frame " << f;
  }
}

}  // namespace
}  // namespace vozizu::renderer
