/*
 * Checks the selection type through its public calls: a selection is built from a first anchor and
 * moved by update, then tested for emptiness per kind, widened to whole anchor cells by
 * include_anchor_cells, and shifted by rotate when a line region scrolls. Every test after the
 * first is table-driven, and each case carries a name so a failing expectation reports which case
 * it was.
 */
#include <gtest/gtest.h>

#include <optional>

#include "vozizu/terminal/selection/selection.h"

namespace vozizu::terminal {
namespace {

// Short names for the two sides keep each case of the tables on one line.
constexpr Side L = Side::Left;
constexpr Side R = Side::Right;

Anchor anchor(std::int32_t line, std::size_t column, Side side) {
  return Anchor{Point(Line(line), Column(column)), side};
}

// The first anchor stays the start and update moves only the end, so a case "made backwards" has
// its end before its start, and any ordering is left to the code under test.
Selection make(SelectionKind kind, Anchor start, Anchor end) {
  Selection selection(kind, start.point, start.side);
  selection.update(end.point, end.side);
  return selection;
}

// A fresh selection has both anchors at the given point; update moves the end alone and keeps the
// kind. The negative line here is taken as a history line.
TEST(Selection, NewAndUpdate) {
  Selection selection(SelectionKind::Lines, Point(Line(-2), Column(4)), R);
  EXPECT_EQ(selection.start(), anchor(-2, 4, R));
  EXPECT_EQ(selection.end(), anchor(-2, 4, R));
  selection.update(Point(Line(3), Column(1)), L);
  EXPECT_EQ(selection.start(), anchor(-2, 4, R));
  EXPECT_EQ(selection.end(), anchor(3, 1, L));
  EXPECT_EQ(selection.kind(), SelectionKind::Lines);
}

TEST(Selection, IsEmpty) {
  using K = SelectionKind;
  struct Case {
    const char* name;
    Selection selection;
    bool empty;
  };
  // For Simple, a selection is empty when no whole cell lies between the anchors: (0,3,R) to
  // (0,4,L) meet at the border of cells 3 and 4 and hold none, while (0,3,L) to (0,3,R) hold cell
  // 3. The Block cases turn on columns and sides alone, whatever the lines. The Semantic and Lines
  // cases are not empty even though their anchors cover no whole cell.
  const Case cases[] = {
      {"simple: touching halves", make(K::Simple, anchor(0, 3, R), anchor(0, 4, L)), true},
      {"simple: touching halves, made backwards", make(K::Simple, anchor(0, 4, L), anchor(0, 3, R)), true},
      {"simple: one whole cell", make(K::Simple, anchor(0, 3, L), anchor(0, 3, R)), false},
      {"simple: same half", make(K::Simple, anchor(0, 3, L), anchor(0, 3, L)), true},
      {"simple: one cell between", make(K::Simple, anchor(0, 3, R), anchor(0, 5, L)), false},
      {"simple: different lines", make(K::Simple, anchor(0, 3, R), anchor(1, 4, L)), false},
      {"simple: same half, different lines", make(K::Simple, anchor(0, 3, L), anchor(1, 3, L)), false},
      {"block: same column and side on different lines", make(K::Block, anchor(0, 3, L), anchor(5, 3, L)), true},
      {"block: touching halves", make(K::Block, anchor(0, 3, R), anchor(5, 4, L)), true},
      {"block: touching halves, end left of start", make(K::Block, anchor(0, 4, L), anchor(5, 3, R)), true},
      {"block: one whole column", make(K::Block, anchor(0, 3, L), anchor(5, 3, R)), false},
      {"block: two columns", make(K::Block, anchor(0, 3, L), anchor(5, 4, R)), false},
      {"semantic: one cell", make(K::Semantic, anchor(0, 3, L), anchor(0, 3, L)), false},
      {"lines: one cell", make(K::Lines, anchor(0, 3, R), anchor(0, 4, L)), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.selection.is_empty(), c.empty) << c.name;
}

// include_anchor_cells keeps both points and sets the sides so the anchor cells count in full: the
// earlier anchor gets Left and the later one Right. For Block the column decides which is earlier,
// so an end above the start but in a column to its right still gives start Left and end Right;
// with equal columns the line decides.
TEST(Selection, IncludeAnchorCells) {
  using K = SelectionKind;
  struct Case {
    const char* name;
    Selection selection;
    Side start_side, end_side;
  };
  const Case cases[] = {
      {"simple forwards", make(K::Simple, anchor(1, 5, R), anchor(2, 1, L)), L, R},
      {"simple backwards", make(K::Simple, anchor(2, 5, L), anchor(1, 9, R)), R, L},
      {"simple one cell", make(K::Simple, anchor(2, 5, R), anchor(2, 5, R)), L, R},
      {"semantic backwards on one line", make(K::Semantic, anchor(2, 5, L), anchor(2, 4, L)), R, L},
      {"block: end column left of start", make(K::Block, anchor(1, 5, L), anchor(4, 2, R)), R, L},
      {"block: same column, end above", make(K::Block, anchor(4, 5, L), anchor(1, 5, R)), R, L},
      {"block: end column right, end above", make(K::Block, anchor(4, 2, R), anchor(1, 5, L)), L, R},
  };
  // Taken by copy, because include_anchor_cells changes the selection and the table is const.
  for (Case c : cases) {
    // The points are read before the call so the checks prove that only the sides changed.
    const Point start = c.selection.start().point;
    const Point end = c.selection.end().point;
    c.selection.include_anchor_cells();
    EXPECT_EQ(c.selection.start(), (Anchor{start, c.start_side})) << c.name;
    EXPECT_EQ(c.selection.end(), (Anchor{end, c.end_side})) << c.name;
  }
}

TEST(Selection, Rotate) {
  using K = SelectionKind;
  // 10 screen lines (bottom line 9) and 10 lines of history, 10 columns.
  const GridDimensions dimensions{10, 10, 20};
  struct Case {
    const char* name;
    Selection selection;
    std::int32_t start, end, delta;  // the region [start, end) and how far its content moved up
    std::optional<Selection> expected;
  };
  const Case cases[] = {
      {"whole screen up by 1", make(K::Simple, anchor(2, 3, L), anchor(4, 5, R)), 0, 10, 1,
       make(K::Simple, anchor(1, 3, L), anchor(3, 5, R))},
      {"whole screen: into the history unclamped", make(K::Simple, anchor(-3, 0, L), anchor(0, 0, R)), 0, 10, 1,
       make(K::Simple, anchor(-4, 0, L), anchor(-1, 0, R))},
      {"anchors kept in the order made", make(K::Simple, anchor(6, 1, R), anchor(3, 4, L)), 0, 10, 1,
       make(K::Simple, anchor(5, 1, R), anchor(2, 4, L))},
      {"below the region's end nothing moves", make(K::Simple, anchor(8, 1, L), anchor(9, 2, R)), 0, 8, 2,
       make(K::Simple, anchor(8, 1, L), anchor(9, 2, R))},
      {"scroll down: clamped at the bottom line", make(K::Simple, anchor(8, 0, L), anchor(9, 0, R)), 0, 10, -2,
       make(K::Simple, anchor(9, 0, L), anchor(9, 0, R))},
      {"region: upper anchor leaves the top", make(K::Simple, anchor(3, 4, L), anchor(6, 1, R)), 2, 8, 2,
       make(K::Simple, anchor(2, 0, L), anchor(4, 1, R))},
      {"region: block keeps its column at the top", make(K::Block, anchor(3, 4, L), anchor(6, 1, R)), 2, 8, 2,
       make(K::Block, anchor(2, 4, L), anchor(4, 1, R))},
      {"region: scrolled out of the top", make(K::Simple, anchor(2, 1, L), anchor(3, 5, R)), 2, 8, 2, std::nullopt},
      {"region: one line scrolled out of the top", make(K::Lines, anchor(3, 1, L), anchor(3, 5, R)), 2, 8, 2,
       std::nullopt},
      {"region: scrolled out of the bottom", make(K::Simple, anchor(6, 0, L), anchor(7, 3, R)), 2, 8, -3, std::nullopt},
      {"region: lower anchor leaves the bottom", make(K::Simple, anchor(4, 1, L), anchor(6, 3, R)), 2, 8, -2,
       make(K::Simple, anchor(6, 1, L), anchor(7, 9, R))},
      {"region: block keeps its column at the bottom", make(K::Block, anchor(4, 1, L), anchor(6, 3, R)), 2, 8, -2,
       make(K::Block, anchor(6, 1, L), anchor(7, 3, R))},
      {"region: above it nothing moves", make(K::Simple, anchor(0, 0, L), anchor(1, 5, R)), 2, 8, 2,
       make(K::Simple, anchor(0, 0, L), anchor(1, 5, R))},
      {"region: only the anchor inside moves", make(K::Semantic, anchor(0, 0, L), anchor(5, 5, R)), 2, 8, 2,
       make(K::Semantic, anchor(0, 0, L), anchor(3, 5, R))},
  };
  // ASSERT first, so a case that expects no selection never dereferences its empty expectation.
  for (const Case& c : cases) {
    const auto rotated = c.selection.rotate(dimensions, LineRange{Line(c.start), Line(c.end)}, c.delta);
    ASSERT_EQ(rotated.has_value(), c.expected.has_value()) << c.name;
    if (rotated) {
      EXPECT_EQ(*rotated, *c.expected) << c.name << ": " << rotated->start().point.line.value << ","
                                       << rotated->start().point.column.value << " " << rotated->end().point.line.value
                                       << "," << rotated->end().point.column.value;
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
