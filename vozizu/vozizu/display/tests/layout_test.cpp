// Cell size, padding and grid arithmetic, and the window size that shows a configured grid.

#include "vozizu/display/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vozizu::display {
namespace {

// Only advance and line height are set; the rest keep their defaults.
platform::FontMetrics metrics(double advance, double line_height) {
  platform::FontMetrics m;
  m.average_advance = advance;
  m.line_height = line_height;
  return m;
}

// Each size is the floored metric plus the offset, at least one pixel: 7.6 floors to 7, and 7 - 1
// gives 6; 9.999 gives 9, not 10; 0.5 - 3 is clamped to 1.
TEST(Layout, CellSizeFromMetricsAndOffset) {
  struct Case {
    double advance, line_height;
    std::int8_t offset_x, offset_y;
    CellSize expected;
  };
  const Case cases[] = {
      {8.4, 17.2, 0, 0, {8, 17}},
      {7.6, 15.0, -1, 2, {6, 17}},
      {0.5, 0.5, -3, -3, {1, 1}},  // never below one pixel
      {9.999, 19.0, 0, 0, {9, 19}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_size(metrics(c.advance, c.line_height), {c.offset_x, c.offset_y}), c.expected)
        << c.advance << " x " << c.line_height;
  }
}

TEST(Layout, PaddingAndGridForWindow) {
  struct Case {
    const char* name;
    LayoutInput input;
    float padding_x, padding_y;
    std::size_t columns, lines;
  };
  // Cell 8 x 17 at scale 1.5 with padding 5: px = 7, py = 7 + 36 = 43.
  const Case cases[] = {
      {"fixed padding", {800, 600, 1.5f, {8, 17}, {5, 5}, false}, 7, 43, 98, 30},
      {"dynamic padding centres the grid", {800, 600, 1.5f, {8, 17}, {5, 5}, true}, 8, 45, 98, 30},
      {"no padding still leaves the title bar", {100, 100, 1.0f, {10, 10}, {0, 0}, false}, 0, 36, 10, 2},
      {"window smaller than the paddings", {10, 10, 1.0f, {8, 17}, {20, 20}, false}, 20, 56, 2, 1},
      {"window smaller than the paddings, dynamic", {10, 10, 1.0f, {8, 17}, {20, 20}, true}, 17, 56, 2, 1},
      {"scale floors the padding", {1000, 800, 1.25f, {9, 18}, {3, 3}, false}, 3, 39, 110, 40},
  };
  for (const Case& c : cases) {
    // Fixed case: columns are (800 - 2 * 7) / 8 = 98.25, so 98, and lines are (600 - 2 * 43) / 17
    // = 30.2, so 30. Dynamic padding splits the leftover space: 7 + (786 - 784) / 2 = 8 and 43 +
    // (514 - 510) / 2 = 45. At scale 1.25, padding 3 gives 3.75, which floors to 3.
    const DisplaySize size = compute_layout(c.input);
    EXPECT_EQ(size.padding_x, c.padding_x) << c.name;
    EXPECT_EQ(size.padding_y, c.padding_y) << c.name;
    EXPECT_EQ(size.columns, c.columns) << c.name;
    EXPECT_EQ(size.screen_lines, c.lines) << c.name;
    EXPECT_EQ(size.width, c.input.width) << c.name;
    EXPECT_EQ(size.height, c.input.height) << c.name;
    EXPECT_EQ(size.cell_width, c.input.cell.width) << c.name;
    EXPECT_EQ(size.cell_height, c.input.cell.height) << c.name;
  }
}

// The window asked for with a configured grid shows exactly that grid, with or without dynamic
// padding, and the paddings and title bar are part of the request.
TEST(Layout, WindowSizeShowsConfiguredCells) {
  // Expected widths are both paddings plus the cells: 2 * 2 + 80 * 9 = 724. The 1 x 1 case asks
  // for two columns at scale 2: 2 * 2 + 2 * 10 = 24. The 65535-pixel padding expects 131070 + 300,
  // so the sum is not kept within 16 bits.
  struct Case {
    std::uint64_t columns, lines;
    CellSize cell;
    config::Delta<std::uint16_t> padding;
    float scale;
    ClientSize expected;
  };
  const Case cases[] = {
      {80, 24, {9, 18}, {2, 2}, 1.0f, {724, 2 * (2 + 36) + 24 * 18}},
      {80, 24, {9, 18}, {0, 0}, 1.0f, {720, 72 + 432}},
      {120, 40, {8, 17}, {5, 5}, 1.5f, {14 + 960, 86 + 680}},
      {100, 30, {11, 23}, {3, 7}, 1.25f, {6 + 1100, 2 * (8 + 36) + 690}},
      {1, 1, {10, 20}, {1, 1}, 2.0f, {4 + 20, 2 * (2 + 36) + 20}},  // at least two columns
      {300, 100, {1, 1}, {65535, 0}, 1.0f, {131070 + 300, 72 + 100}},
  };
  for (const Case& c : cases) {
    const ClientSize client = window_size_for_cells(c.columns, c.lines, c.cell, c.padding, c.scale);
    EXPECT_EQ(client, c.expected) << c.columns << "x" << c.lines;
    // Both padding modes must give back exactly the requested grid from the window this asks for,
    // with columns raised to two.
    for (const bool dynamic : {false, true}) {
      const DisplaySize size = compute_layout(
          {static_cast<float>(client.width), static_cast<float>(client.height), c.scale, c.cell, c.padding, dynamic});
      EXPECT_EQ(size.columns, std::max<std::uint64_t>(c.columns, 2)) << c.columns << "x" << c.lines << " " << dynamic;
      EXPECT_EQ(size.screen_lines, c.lines) << c.columns << "x" << c.lines << " " << dynamic;
    }
  }
}

// Bars take lines from the grid, but at least one line always remains.
TEST(Layout, ScreenLinesAfterBars) {
  EXPECT_EQ(screen_lines_after_bars(30, 4), 26u);
  EXPECT_EQ(screen_lines_after_bars(30, 0), 30u);
  EXPECT_EQ(screen_lines_after_bars(3, 3), 1u);
  EXPECT_EQ(screen_lines_after_bars(3, 10), 1u);
}

TEST(Layout, PtyWindowSizeTruncatesAndClamps) {
  DisplaySize size;
  size.screen_lines = 24;
  size.columns = 80;
  size.cell_width = 9;
  size.cell_height = 18;
  EXPECT_EQ(pty_window_size(size), (terminal::WindowSize{24, 80, 9, 18}));

  size.screen_lines = 65536 + 5;
  size.columns = 70000;
  size.cell_width = 70000;
  size.cell_height = 65535;
  // Lines and columns wrap to 16 bits (65541 gives 5, 70000 gives 4464), while cell sizes are
  // clamped at 65535.
  EXPECT_EQ(pty_window_size(size), (terminal::WindowSize{5, 70000 - 65536, 65535, 65535}));
}

}  // namespace
}  // namespace vozizu::display
