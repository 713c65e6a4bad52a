// Line damage, the two frames, selection and vi-cursor damage, and the debug rectangles.

#include "vozizu/display/damage_tracker.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace vozizu::display {
namespace {

using terminal::Column;
using terminal::Line;
using terminal::Point;
using terminal::SelectionRange;

// Builds a selection from line start to line end. The selection cases expect whole viewport lines,
// columns 0 through 79, to be damaged, so only the line numbers given here affect them.
SelectionRange lines_range(std::int32_t start, std::int32_t end) {
  return SelectionRange{Point(Line(start), Column(0)), Point(Line(end), Column(3)), false};
}

// Lists the indices of the damaged lines in frame order, so that a case can compare them against a
// sorted vector.
std::vector<std::size_t> damaged_lines(const FrameDamage& frame) {
  std::vector<std::size_t> lines;
  for (const auto& bounds : frame.lines) {
    if (bounds.is_damaged()) lines.push_back(bounds.line);
  }
  return lines;
}

// A tracker whose current frame starts clean (a new one is fully damaged).
DamageTracker clean_tracker(std::size_t lines = 24, std::size_t columns = 80) {
  DamageTracker tracker(lines, columns);
  // A new tracker's current frame is full and its next frame is clean, so one swap makes the clean
  // frame current.
  tracker.swap_damage();
  return tracker;
}

TEST(DamageTracker, StartsFullWithUndamagedBoundsInBothFrames) {
  DamageTracker tracker(24, 80);
  EXPECT_TRUE(tracker.frame().full);
  EXPECT_FALSE(tracker.next_frame().full);
  for (const FrameDamage* frame : {&tracker.frame(), &tracker.next_frame()}) {
    ASSERT_EQ(frame->lines.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(frame->lines[i], (LineDamageBounds{i, 80, 0}));
  }
}

TEST(DamageTracker, PointsExpandTheirLineAndSwapRotatesTheFrames) {
  DamageTracker tracker = clean_tracker();
  tracker.frame().damage_point({5, 3});
  tracker.frame().damage_point({5, 7});
  tracker.frame().damage_line(99, 0, 1);  // past the grid: ignored
  EXPECT_EQ(tracker.frame().lines[5], (LineDamageBounds{5, 3, 7}));
  EXPECT_EQ(tracker.frame().lines[6], (LineDamageBounds{6, 80, 0}));

  tracker.next_frame().damage_line(2, 10, 12);
  tracker.next_frame().add_rect({1, 2, 3, 4});
  tracker.swap_damage();
  EXPECT_EQ(tracker.frame().lines[2], (LineDamageBounds{2, 10, 12}));
  EXPECT_EQ(tracker.frame().rects, (std::vector<DamageRect>{{1, 2, 3, 4}}));
  EXPECT_FALSE(tracker.frame().lines[5].is_damaged());
  EXPECT_TRUE(damaged_lines(tracker.next_frame()).empty());

  // A resize marks the current frame full and rebuilds both frames at the new size, with every
  // line's bounds undamaged at the new width.
  tracker.resize(10, 40);
  EXPECT_TRUE(tracker.frame().full);
  EXPECT_EQ(tracker.frame().lines.size(), 10u);
  EXPECT_EQ(tracker.next_frame().lines[9], (LineDamageBounds{9, 40, 0}));
}

// Selection lines are moved into the viewport by adding the display offset, so -3..2 with offset 5
// becomes 2..7. Lines above the viewport are dropped, and lines past the last of the 24 are
// clamped to 23. Only a change from the recorded selection damages anything.
TEST(DamageTracker, SelectionDamagesTheViewportLinesOfOldAndNew) {
  struct Case {
    const char* name;
    std::optional<SelectionRange> first;
    std::optional<SelectionRange> second;
    std::size_t display_offset;
    std::vector<std::size_t> expected;  // lines damaged by the second call
  };
  const Case cases[] = {
      {"scrolled back by 5", std::nullopt, lines_range(-3, 2), 5, {2, 3, 4, 5, 6, 7}},
      {"wholly in the history above the view", std::nullopt, lines_range(-30, -10), 5, {}},
      {"below the view is clamped", std::nullopt, lines_range(20, 40), 0, {20, 21, 22, 23}},
      {"the same selection again", lines_range(1, 2), lines_range(1, 2), 0, {}},
      {"cleared: where it was", lines_range(1, 2), std::nullopt, 0, {1, 2}},
      {"moved: old and new", lines_range(1, 1), lines_range(4, 5), 0, {1, 4, 5}},
  };
  for (const Case& c : cases) {
    DamageTracker tracker = clean_tracker();
    // The first call records the selection, the swap discards its damage, and only the second
    // call's damage reaches the checked frame.
    tracker.damage_selection(c.first, c.display_offset);
    tracker.swap_damage();
    tracker.damage_selection(c.second, c.display_offset);
    EXPECT_EQ(damaged_lines(tracker.frame()), c.expected) << c.name;
    for (const std::size_t line : c.expected) {
      EXPECT_EQ(tracker.frame().lines[line], (LineDamageBounds{line, 0, 79})) << c.name;
    }
  }
}

// While the frame is full, selection and vi-cursor calls only record their positions. After the
// swap, moving the vi cursor from (3, 4) to (6, 1) damages the single old cell and the single new
// cell.
TEST(DamageTracker, FullFramesRecordButDoNotDamage) {
  DamageTracker tracker(24, 80);  // full
  tracker.damage_selection(lines_range(1, 2), 0);
  tracker.damage_vi_cursor(ViewportPoint{3, 4});
  EXPECT_TRUE(damaged_lines(tracker.frame()).empty());

  tracker.swap_damage();
  // Both were recorded: repeating them damages nothing, moving them damages the old places.
  tracker.damage_selection(lines_range(1, 2), 0);
  EXPECT_TRUE(damaged_lines(tracker.frame()).empty());
  tracker.damage_vi_cursor(ViewportPoint{6, 1});
  EXPECT_EQ(tracker.frame().lines[3], (LineDamageBounds{3, 4, 4}));
  EXPECT_EQ(tracker.frame().lines[6], (LineDamageBounds{6, 1, 1}));
}

TEST(DamageTracker, ShapesLineRectsWithMarginsAndMergesNeighbours) {
  // The cases treat this as an 800 x 600 window with 8 x 16 cells, 5 px padding, 24 lines and 80
  // columns.
  const DisplaySize size{800, 600, 8, 16, 5, 5, 24, 80};
  struct Case {
    const char* name;
    std::vector<LineDamageBounds> damage;
    std::vector<DamageRect> expected;
  };
  const Case cases[] = {
      // x: 5 - 8 is clamped to 0; y = 600 - 5 - 8 - 16; the height is cut at the window's top.
      {"first cell", {{0, 0, 0}}, {{0, 571, 24, 29}}},
      {"overlapping neighbours merge", {{3, 2, 4}, {4, 3, 5}}, {{13, 507, 48, 48}}},
      {"neighbours apart in x stay apart", {{3, 2, 4}, {4, 10, 11}}, {{13, 523, 40, 32}, {77, 507, 32, 32}}},
      {"far apart lines stay apart", {{1, 1, 1}, {10, 1, 1}}, {{5, 555, 24, 32}, {5, 411, 24, 32}}},
      {"last columns", {{2, 78, 79}}, {{621, 539, 32, 32}}},
  };
  for (const Case& c : cases) {
    DamageTracker tracker = clean_tracker();
    for (const auto& d : c.damage) tracker.frame().damage_line(d.line, d.left, d.right);
    EXPECT_EQ(tracker.shape_frame_damage(size), c.expected) << c.name;
  }

  DamageTracker tracker = clean_tracker();
  tracker.frame().damage_line(0, 0, 0);
  // Extra rectangles follow the line rects unchanged, but a full frame replaces everything with
  // one rectangle covering the whole window.
  tracker.frame().add_rect({0, 0, 800, 40});
  EXPECT_EQ(tracker.shape_frame_damage(size), (std::vector<DamageRect>{{0, 571, 24, 29}, {0, 0, 800, 40}}));
  tracker.frame().mark_fully_damaged();
  EXPECT_EQ(tracker.shape_frame_damage(size), (std::vector<DamageRect>{{0, 0, 800, 600}}));
}

TEST(DamageTracker, CollectsTheTerminalsDamageIntoTheViewport) {
  std::vector<LineDamageBounds> lines;
  for (std::size_t i = 0; i < 4; ++i) lines.push_back(LineDamageBounds::undamaged(i, 10));
  lines[1].expand(2, 5);
  lines[3].expand(0, 0);
  // Scrolled back by one: screen line 1 is viewport line 2; only lines still in the view are reported.
  const terminal::TermDamage partial{terminal::TermDamage::Kind::Partial, std::span(lines).first(3), 1};
  DamageTracker tracker = clean_tracker(4, 10);
  tracker.collect_terminal_damage(partial);
  EXPECT_EQ(damaged_lines(tracker.frame()), std::vector<std::size_t>{2});
  EXPECT_EQ(tracker.frame().lines[2], (LineDamageBounds{2, 2, 5}));
  EXPECT_FALSE(tracker.frame().full);

  // A default-built damage record counts as full and marks the whole frame.
  tracker.collect_terminal_damage(terminal::TermDamage{});
  EXPECT_TRUE(tracker.frame().full);
}

TEST(DamageTracker, SpansTouchedByDamage) {
  struct Case {
    const char* name;
    ViewportPoint start;
    ViewportPoint end;
    bool expected;
  };
  // Damage: line 2 columns 4..6, line 5 columns 0..0.
  const Case cases[] = {
      {"start cell damaged", {2, 5}, {3, 1}, true},
      {"end cell damaged", {1, 0}, {2, 4}, true},
      {"same line, cells outside the damage", {2, 0}, {2, 3}, false},
      {"a damaged line strictly between", {4, 9}, {6, 0}, true},
      {"damage on the end line past the end cell", {1, 0}, {5, 0}, true},
      {"damage on the start line before the start cell", {2, 7}, {4, 0}, false},
      {"nothing near", {0, 0}, {1, 9}, false},
  };
  DamageTracker tracker = clean_tracker(8, 10);
  tracker.frame().damage_line(2, 4, 6);
  tracker.frame().damage_line(5, 0, 0);
  // A span runs in reading order from the start cell to the end cell. It counts as damaged when
  // any damaged cell lies inside it, on its first line, its last line or any line between them.
  for (const Case& c : cases) EXPECT_EQ(tracker.is_span_damaged(c.start, c.end), c.expected) << c.name;
  // Once the frame is full, every span counts as damaged, even a single cell that was never
  // touched.
  tracker.frame().mark_fully_damaged();
  EXPECT_TRUE(tracker.is_span_damaged({0, 0}, {0, 0}));
}

}  // namespace
}  // namespace vozizu::display
