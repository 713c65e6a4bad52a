// Applying font, size and bar changes: what the pseudoconsole, the terminal, the damage tracker and
// the renderer are told, and in which order.

#include "vozizu/display/display_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vozizu::display {
namespace {

// Records the calls in order; the font loads to `metrics` and the bars take `reserved` lines.
class RecordingTarget final : public DisplayUpdateTarget {
 public:
  // Logs the requested size in millionths and returns the preset metrics, so each test chooses the
  // cell size that a font change yields.
  platform::FontMetrics update_font(const config::FontConfig& font) override {
    calls.push_back("font " + std::to_string(font.size.millionths));
    return metrics;
  }
  std::size_t reserved_lines(const DisplaySize&) override { return reserved; }
  void mark_fully_damaged() override { calls.push_back("full damage"); }
  void set_resize_increments(CellSize cell) override {
    calls.push_back("increments " + std::to_string(int(cell.width)) + "x" + std::to_string(int(cell.height)));
  }
  void resize_pty(terminal::WindowSize size) override {
    calls.push_back("pty " + std::to_string(size.num_cols) + "x" + std::to_string(size.num_lines));
  }
  void resize_terminal(const DisplaySize& size) override {
    calls.push_back("term " + std::to_string(size.columns) + "x" + std::to_string(size.screen_lines));
  }
  void resize_damage(std::size_t lines, std::size_t columns) override {
    calls.push_back("damage " + std::to_string(columns) + "x" + std::to_string(lines));
  }
  void clear_focused_match() override { calls.push_back("clear match"); }

  platform::FontMetrics metrics;
  // The number of lines the bars claim, whatever the size.
  std::size_t reserved = 0;
  std::vector<std::string> calls;
};

class DisplayUpdateTest : public ::testing::Test {
 protected:
  DisplayUpdateTest() {
    // A 10 x 20 cell grid of 80 x 30 cells, no padding but the title bar.
    input.current = compute_layout({800, 672, 1.0f, {10, 20}, {0, 0}, false});
    // These metrics give the same 10 x 20 cells as the starting layout, so a font change with them
    // alone keeps the grid.
    target.metrics.average_advance = 10.3;
    target.metrics.line_height = 20.0;
  }

  DisplaySize apply(DisplayUpdate update) {
    // The handler may set the pending renderer update or widen it.
    return handle_display_update(std::move(update), input, target, renderer_update);
  }

  DisplayUpdateInput input;
  RecordingTarget target;
  std::optional<RendererUpdate> renderer_update;
};

TEST_F(DisplayUpdateTest, StartingGrid) {
  EXPECT_EQ(input.current.columns, 80u);
  EXPECT_EQ(input.current.screen_lines, 30u);
}

// The reserved lines are taken from the 30-line grid: 4 leaves 26. A grid of at least one line is
// always kept, even when the bars claim 30 or 45 lines. A grid change tells the pseudoconsole, the
// terminal and the damage tracker, in that order, then clears the focused match.
TEST_F(DisplayUpdateTest, BarsTakeLinesFromTheTerminal) {
  struct Case {
    std::size_t reserved;
    std::size_t expected_lines;
  };
  // A message of 3 wrapped lines and an active search; bars taking all lines or more.
  for (const Case c : {Case{4, 26}, Case{30, 1}, Case{45, 1}}) {
    // Clears the recorded calls and the pending renderer update, so that each case is checked on
    // its own.
    target.calls.clear();
    renderer_update.reset();
    target.reserved = c.reserved;
    DisplayUpdate update;
    update.dirty = true;
    const DisplaySize size = apply(update);
    EXPECT_EQ(size.screen_lines, c.expected_lines);
    const std::string grid = "80x" + std::to_string(c.expected_lines);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"pty " + grid, "term " + grid, "damage " + grid, "clear match"}));
    EXPECT_EQ(renderer_update, (RendererUpdate{true, false}));  // no glyph-cache reset
  }
}

// Same-sized cells bring only a full repaint and a glyph-cache reset, with no grid resize.
TEST_F(DisplayUpdateTest, FontWithSameCellSizeResetsGlyphsOnly) {
  DisplayUpdate update;
  config::FontConfig font;
  font.size.millionths = 12'000'000;
  update.set_font(font);
  const DisplaySize size = apply(std::move(update));
  EXPECT_EQ(target.calls, (std::vector<std::string>{"font 12000000", "full damage"}));
  EXPECT_EQ(renderer_update, (RendererUpdate{false, true}));
  EXPECT_EQ(size.columns, 80u);
}

// The configured y offset of 2 is added to the line height, making the cells 16 x 34. (672 - 72) /
// 34 = 17.6 is cut down to 17 lines.
TEST_F(DisplayUpdateTest, FontWithLargerCellsResizesEverything) {
  target.metrics.average_advance = 16.0;
  target.metrics.line_height = 32.0;
  DisplayUpdate update;
  config::FontConfig font;
  font.offset = {0, 2};  // the configured offset comes with the font
  update.set_font(font);
  const DisplaySize size = apply(std::move(update));
  EXPECT_EQ(size.cell_width, 16.0f);
  EXPECT_EQ(size.cell_height, 34.0f);
  // (800 / 16) x ((672 - 72) / 34)
  EXPECT_EQ(target.calls, (std::vector<std::string>{"font 11250000", "full damage", "pty 50x17", "term 50x17",
                                                    "damage 50x17", "clear match"}));
  EXPECT_EQ(renderer_update, (RendererUpdate{true, true}));
}

// 805 x 675 still holds the 80 x 30 grid, so only the renderer resize is queued and the focused
// match cleared.
TEST_F(DisplayUpdateTest, SmallResizeQueuesRendererResizeOnly) {
  DisplayUpdate update;
  update.set_dimensions({805, 675});
  const DisplaySize size = apply(std::move(update));
  EXPECT_EQ(size.width, 805.0f);
  EXPECT_EQ(size.height, 675.0f);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"clear match"}));
  EXPECT_EQ(renderer_update, (RendererUpdate{true, false}));
}

// A cursor change needs no calls on the target, not even a match clear, only a glyph-cache reset.
TEST_F(DisplayUpdateTest, CursorChangeResetsGlyphsAndNothingElse) {
  DisplayUpdate update;
  update.dirty = true;
  update.cursor_dirty = true;
  apply(std::move(update));
  EXPECT_TRUE(target.calls.empty());
  EXPECT_EQ(renderer_update, (RendererUpdate{false, true}));
}

TEST_F(DisplayUpdateTest, PendingRendererUpdateIsWidenedNotReplaced) {
  // Each flag of the pending update is kept when set, so a later update can only add to it.
  renderer_update = RendererUpdate{true, false};
  DisplayUpdate update;
  update.cursor_dirty = true;
  apply(std::move(update));
  EXPECT_EQ(renderer_update, (RendererUpdate{true, true}));
}

TEST_F(DisplayUpdateTest, ResizeIncrementsOnEveryUpdate) {
  // The increments are sent on each update, even when the cell size has not changed.
  input.resize_increments = true;
  DisplayUpdate update;
  update.dirty = true;
  apply(update);
  apply(update);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"increments 10x20", "increments 10x20"}));
}

TEST_F(DisplayUpdateTest, DynamicPaddingFollowsResize) {
  input.dynamic_padding = true;
  DisplayUpdate update;
  update.set_dimensions({805, 680});
  const DisplaySize size = apply(std::move(update));
  EXPECT_EQ(size.padding_x, 2.0f);   // 5 px left over, half on each side
  // The height spare beyond 600 grid pixels and 72 px is 680 - 672 = 8, half of which is added to
  // the 36 px top.
  EXPECT_EQ(size.padding_y, 40.0f);  // 36 + 8 / 2
  EXPECT_EQ(size.columns, 80u);
  EXPECT_EQ(size.screen_lines, 30u);
}

TEST(DisplayUpdateRecord, TakeLeavesNothingAndZeroSizesAreIgnored) {
  DisplayUpdate update;
  // A zero width is ignored and leaves the record clean.
  update.set_dimensions({0, 600});
  EXPECT_FALSE(update.dirty);
  update.set_dimensions({800, 600});
  update.set_dimensions({900, 700});  // a later size replaces the earlier one
  update.cursor_dirty = true;
  // take moves every field into the returned record and leaves this one empty.
  const DisplayUpdate taken = update.take();
  EXPECT_EQ(taken.dimensions, (ClientSize{900, 700}));
  EXPECT_TRUE(taken.dirty);
  EXPECT_TRUE(taken.cursor_dirty);
  EXPECT_FALSE(update.dimensions);
  EXPECT_FALSE(update.dirty);
  EXPECT_FALSE(update.cursor_dirty);
}

}  // namespace
}  // namespace vozizu::display
