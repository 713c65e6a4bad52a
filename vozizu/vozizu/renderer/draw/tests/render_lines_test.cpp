// Underline and strikeout runs, their rectangles from the font metrics, and cursor rectangles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "vozizu/base/fatal.h"
#include "vozizu/renderer/draw/cursor_rects.h"
#include "vozizu/renderer/draw/render_lines.h"

namespace vozizu::renderer {
namespace {

using ::testing::ElementsAre;

// The default underline colour and foreground differ so a test can tell which of the two a run or
// rectangle took.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

RenderableCell cell(std::size_t line, std::size_t column, CellFlags flags, Rgb underline = kRed, Rgb fg = kBlue) {
  RenderableCell c;
  c.point = {line, column};
  c.character = U'x';
  c.flags = flags;
  c.fg = fg;
  c.underline = underline;
  return c;
}

// Offers the cell to every line flag, as a frame would. A flag the cell does not carry must leave
// its runs untouched.
void update_all(RenderLines& lines, const RenderableCell& c) {
  for (CellFlags flag : kLineFlags) lines.update(c, flag);
}

TEST(RenderLines, NeighbouringCellsOfOneColourMakeOneRun) {
  RenderLines lines;
  for (std::size_t column = 2; column < 7; ++column) update_all(lines, cell(1, column, CellFlags::UNDERLINE));
  EXPECT_THAT(lines.runs(CellFlags::UNDERLINE), ElementsAre(RenderLine{{1, 2}, {1, 6}, kRed}));
  const DisplaySize size{100, 100, 10, 20, 0, 0};
  const FontMetrics metrics{10, 20, -4, -2, 1, 5, 1};
  const std::vector<RenderRect> rects = lines.rects(metrics, size);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x, 20);
  EXPECT_EQ(rects[0].width, 50);
}

// Four runs: the colour changes after column 0, column 2 starts on another line, and column 3 is
// missing before column 4.
TEST(RenderLines, RunsSplitOnColourLineAndGap) {
  RenderLines lines;
  update_all(lines, cell(0, 0, CellFlags::UNDERLINE));
  update_all(lines, cell(0, 1, CellFlags::UNDERLINE, kBlue));  // colour change
  update_all(lines, cell(1, 2, CellFlags::UNDERLINE, kBlue));  // next line, column after
  update_all(lines, cell(1, 4, CellFlags::UNDERLINE, kBlue));  // a gap
  EXPECT_THAT(lines.runs(CellFlags::UNDERLINE),
              ElementsAre(RenderLine{{0, 0}, {0, 0}, kRed}, RenderLine{{0, 1}, {0, 1}, kBlue},
                          RenderLine{{1, 2}, {1, 2}, kBlue}, RenderLine{{1, 4}, {1, 4}, kBlue}));
}

// The wide character at column 3 also covers its spacer at column 4, so column 5 is adjacent and
// extends the run to end at 5.
TEST(RenderLines, WideCharacterRunCoversItsSpacerAndContinues) {
  RenderLines lines;
  update_all(lines, cell(0, 3, CellFlags::UNDERLINE | CellFlags::WIDE_CHAR));
  update_all(lines, cell(0, 5, CellFlags::UNDERLINE));
  EXPECT_THAT(lines.runs(CellFlags::UNDERLINE), ElementsAre(RenderLine{{0, 3}, {0, 5}, kRed}));
}

// One cell with two flags gives a run under each flag. Strikeout takes the foreground (blue),
// double underline the underline colour (red), and plain underline gets none.
TEST(RenderLines, StrikeoutTakesTheForegroundAndFlagsKeepSeparateRuns) {
  RenderLines lines;
  update_all(lines, cell(0, 0, CellFlags::STRIKEOUT | CellFlags::DOUBLE_UNDERLINE));
  EXPECT_THAT(lines.runs(CellFlags::STRIKEOUT), ElementsAre(RenderLine{{0, 0}, {0, 0}, kBlue}));
  EXPECT_THAT(lines.runs(CellFlags::DOUBLE_UNDERLINE), ElementsAre(RenderLine{{0, 0}, {0, 0}, kRed}));
  EXPECT_TRUE(lines.runs(CellFlags::UNDERLINE).empty());
}

// One flag with its metrics and the rectangles it should produce.
struct LineCase {
  const char* name;
  CellFlags flag;
  FontMetrics metrics;
  // Top edges and heights of the rectangles, relative to the cell's bottom edge (before padding).
  std::vector<std::pair<float, float>> tops_and_heights;
  RectKind kind;
};

class LineRects : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRects, PlacedFromTheMetrics) {
  const LineCase& c = GetParam();
  const DisplaySize size{200, 100, 10, 20, 3, 5};
  std::vector<RenderRect> rects;
  line_rects(RenderLine{{2, 1}, {2, 3}, kRed}, c.flag, c.metrics, size, rects);
  ASSERT_EQ(rects.size(), c.tops_and_heights.size());
  const float bottom = 3 * 20;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rects[i].x, 10 + 3);
    EXPECT_EQ(rects[i].width, 30);
    EXPECT_EQ(rects[i].y - 5 - bottom, c.tops_and_heights[i].first);
    EXPECT_EQ(rects[i].height, c.tops_and_heights[i].second);
    EXPECT_EQ(rects[i].kind, c.kind);
    EXPECT_EQ(rects[i].color, kRed);
    EXPECT_EQ(rects[i].alpha, 1.0F);
  }
}

// metrics: advance, line height, descent, underline position and thickness, strikeout position and
// thickness.
INSTANTIATE_TEST_SUITE_P(
    Flags, LineRects,
    ::testing::Values(
        // Centred on baseline - position: round(60 - 4 + 2 - 0.5) = 58 (57.5 rounds away from zero).
        LineCase{"Underline", CellFlags::UNDERLINE, {10, 20, -4, -2, 1, 5, 2}, {{-2, 1}}, RectKind::Normal},
        // Thinner than a pixel: still one pixel.
        LineCase{"ThinUnderline", CellFlags::UNDERLINE, {10, 20, -4, -2, 0.2F, 5, 2}, {{-2, 1}}, RectKind::Normal},
        // Would reach below the cell: raised so its bottom is the cell's bottom.
        LineCase{"LowUnderline", CellFlags::UNDERLINE, {10, 20, -2, -4, 2, 5, 2}, {{-2, 2}}, RectKind::Normal},
        LineCase{"Strikeout", CellFlags::STRIKEOUT, {10, 20, -4, -2, 1, 5, 2}, {{-10, 2}}, RectKind::Normal},
        LineCase{
            "Double", CellFlags::DOUBLE_UNDERLINE, {10, 20, -8, -2, 1, 5, 2}, {{-6, 1}, {-2, 1}}, RectKind::Normal},
        LineCase{"Undercurl", CellFlags::UNDERCURL, {10, 20, -4, -2, 1, 5, 2}, {{-4, 4}}, RectKind::Undercurl},
        LineCase{
            "Dotted", CellFlags::DOTTED_UNDERLINE, {10, 20, -3, -2, 1, 5, 2}, {{-3, 3}}, RectKind::DottedUnderline},
        LineCase{
            "Dashed", CellFlags::DASHED_UNDERLINE, {10, 20, -4, -2, 1, 5, 2}, {{-2, 1}}, RectKind::DashedUnderline}),
    [](const ::testing::TestParamInfo<LineCase>& param_info) { return std::string(param_info.param.name); });

// An internal error ends the thread through the fatal-error path (the thread's wrapper reports it).
TEST(LineRects, AnyOtherFlagIsAnInternalError) {
  // None of these is exactly one line flag; the two-flag combination fails too, so `line_rects`
  // handles one flag per call.
  std::vector<RenderRect> rects;
  const DisplaySize size{200, 100, 10, 20, 0, 0};
  for (CellFlags flag : {CellFlags::None, CellFlags::BOLD, CellFlags::UNDERLINE | CellFlags::STRIKEOUT}) {
    try {
      line_rects(RenderLine{}, flag, FontMetrics{}, size, rects);
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      // Only the end of the message is compared, as the fatal-error path puts text before it.
      EXPECT_THAT(error.what(), ::testing::EndsWith("\nnot implemented: Invalid flag for cell line drawing specified"));
    }
  }
}

// A cursor shape and width with the exact rectangles it should give.
struct CursorCase {
  const char* name;
  CursorShape shape;
  std::size_t width;
  std::vector<RenderRect> rects;
};

class CursorRects : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorRects, ShapeGivesItsRectangles) {
  const CursorCase& c = GetParam();
  const DisplaySize size{200, 100, 10, 20, 3, 5};
  // Every expected rectangle is red, so the first of the two colours is the one drawn.
  const RenderableCursor cursor{{1, 2}, c.shape, c.width, kRed, kBlue};
  // Thickness 0.15 of a cell 10 wide: 1.5 rounds to 2.
  EXPECT_EQ(cursor_rects(cursor, size, 0.15F), c.rects);
}

// Builds an opaque red rectangle of the normal kind, the form every expected cursor rectangle
// takes.
RenderRect rect(float x, float y, float w, float h) { return RenderRect{x, y, w, h, 1.0F, kRed, RectKind::Normal}; }

// Block and Hidden give no rectangles here. The hollow cursor two cells wide has top and bottom
// edges 20 wide, and sides 20 - 2 - 2 = 16 tall starting at y = 27. Its right side is at 23 + 20 -
// 2 = 41.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CursorRects,
    ::testing::Values(CursorCase{"Block", CursorShape::Block, 1, {}}, CursorCase{"Hidden", CursorShape::Hidden, 1, {}},
                      CursorCase{"Underline", CursorShape::Underline, 1, {rect(23, 43, 10, 2)}},
                      CursorCase{"Beam", CursorShape::Beam, 1, {rect(23, 25, 2, 20)}},
                      CursorCase{"HollowWide",
                                 CursorShape::HollowBlock,
                                 2,
                                 {rect(23, 25, 20, 2), rect(23, 43, 20, 2), rect(23, 27, 2, 16), rect(41, 27, 2, 16)}}),
    [](const ::testing::TestParamInfo<CursorCase>& param_info) { return std::string(param_info.param.name); });

// A thickness of 0 still gives a beam one pixel wide, the full 20-pixel cell height.
TEST(CursorRectsThickness, AtLeastOnePixel) {
  const DisplaySize size{200, 100, 10, 20, 0, 0};
  const RenderableCursor cursor{{0, 0}, CursorShape::Beam, 1, kRed, kBlue};
  EXPECT_EQ(cursor_rects(cursor, size, 0.0F), std::vector<RenderRect>{rect(0, 0, 1, 20)});
}

}  // namespace
}  // namespace vozizu::renderer
