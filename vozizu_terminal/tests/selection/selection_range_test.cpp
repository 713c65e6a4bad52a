// From selections to ranges, and which cells a range covers.

#include <gtest/gtest.h>

#include <optional>

#include "selection/grid_text.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/selection/selection_range.h"

namespace vozizu::terminal {

// Google Test looks up a PrintTo overload by argument-dependent lookup in the type's own
// namespace, so this sits in vozizu::terminal rather than the anonymous namespace. A failing
// EXPECT_EQ on a SelectionRange then prints as "(line, column)-(line, column)", with " block"
// added for block ranges.
inline void PrintTo(const SelectionRange& range, std::ostream* os) {
  *os << "(" << range.start.line.value << ", " << range.start.column.value << ")-(" << range.end.line.value << ", "
      << range.end.column.value << (range.is_block ? ") block" : ")");
}

namespace {

using testing::pt;
using testing::TextFixture;

// Builds the selection the way a press and then a drag would: the constructor fixes the anchor
// with its side, and update moves only the far end. The kind is carried through so that to_range
// decides how to widen or trim the two ends.
Selection make(SelectionKind kind, Point start, Side start_side, Point end, Side end_side) {
  Selection selection(kind, start, start_side);
  selection.update(end, end_side);
  return selection;
}

using testing::L;
using testing::R;

// One row of a table-driven test. An empty expected value means to_range must return no range at
// all, as opposed to a range of one cell.
struct RangeCase {
  const char* name;
  SelectionKind kind;
  Point start;
  Side start_side;
  Point end;
  Side end_side;
  std::optional<SelectionRange> expected;
};

// block defaults to false, so rows for flowing ranges need only the two points.
SelectionRange range(Point start, Point end, bool block = false) { return SelectionRange{start, end, block}; }

// Side picks which half of a cell an anchor sits on. The rows expect a start on a right half to
// skip its cell and an end on a left half to skip its cell. For example, (0,2)L to (0,5)L gives
// (0,2)-(0,4): column 5 is only touched on its left half, so it drops out.
TEST(SelectionToRangeTest, SimpleAndBlockSelectionsDropTheFarHalvesOfTheirEnds) {
  // 10 columns, 5 screen lines, 2 lines of history.
  TextFixture f(10, 5, 2);
  // Block rows order the columns on their own. For "block whose start is right of its end",
  // columns 5 and 2 with left halves become columns 2..4. In the last row, start (0,9)R keeps
  // column 9 instead of moving to a column 10 that does not exist, while end (2,9)L drops to 8.
  const RangeCase cases[] = {
      {"right half to the next cell's left half is empty", SelectionKind::Simple, pt(0, 3), R, pt(0, 4), L,
       std::nullopt},
      {"left halves: the end cell is left out", SelectionKind::Simple, pt(0, 2), L, pt(0, 5), L,
       range(pt(0, 2), pt(0, 4))},
      {"right halves: the start cell is left out", SelectionKind::Simple, pt(0, 2), R, pt(0, 5), R,
       range(pt(0, 3), pt(0, 5))},
      {"ending on column 0's left half ends on the line above", SelectionKind::Simple, pt(0, 2), L, pt(1, 0), L,
       range(pt(0, 2), pt(0, 9))},
      {"one cell, right then left half, is covered", SelectionKind::Simple, pt(0, 3), R, pt(0, 3), L,
       range(pt(0, 3), pt(0, 3))},
      {"dragged backwards", SelectionKind::Simple, pt(0, 5), L, pt(0, 2), R, range(pt(0, 3), pt(0, 4))},
      {"start above the history is clamped to its first cell", SelectionKind::Simple, pt(-7, 5), L, pt(0, 3), R,
       range(pt(-2, 0), pt(0, 3))},
      {"end below the screen is clamped to the last cell", SelectionKind::Simple, pt(1, 3), L, pt(9, 3), R,
       range(pt(1, 3), pt(4, 9))},
      {"columns beyond the grid are clamped", SelectionKind::Simple, pt(0, 3), L, pt(0, 40), R,
       range(pt(0, 3), pt(0, 9))},
      {"both anchors above the history give nothing", SelectionKind::Simple, pt(-9, 1), L, pt(-3, 4), R, std::nullopt},
      {"block, inner halves", SelectionKind::Block, pt(0, 2), L, pt(2, 5), R, range(pt(0, 2), pt(2, 5), true)},
      {"block, outer halves", SelectionKind::Block, pt(0, 2), R, pt(2, 5), L, range(pt(0, 3), pt(2, 4), true)},
      {"block whose start is right of its end", SelectionKind::Block, pt(0, 5), L, pt(2, 2), L,
       range(pt(0, 2), pt(2, 4), true)},
      {"block in one column, both left halves, is empty", SelectionKind::Block, pt(0, 3), L, pt(2, 3), L, std::nullopt},
      {"block in one column, left then right half", SelectionKind::Block, pt(0, 3), L, pt(2, 3), R,
       range(pt(0, 3), pt(2, 3), true)},
      {"block on one line with touching edges keeps its cell", SelectionKind::Block, pt(0, 3), R, pt(0, 4), R,
       range(pt(0, 4), pt(0, 4), true)},
      {"block edge at the last column stays inside the grid", SelectionKind::Block, pt(0, 9), R, pt(2, 9), L,
       range(pt(0, 9), pt(2, 8), true)},
  };
  // EXPECT_EQ does not stop the loop on failure, so every row runs. The streamed name tells which
  // row failed.
  for (const RangeCase& c : cases) {
    const Selection selection = make(c.kind, c.start, c.start_side, c.end, c.end_side);
    EXPECT_EQ(selection.to_range(f.term), c.expected) << c.name;
  }
}

TEST(SelectionToRangeTest, SemanticSelectionsGrowToWordsOrBracketPairs) {
  TextFixture f(10, 5);
  f.text(0, U"(ab cd").text(1, U"x:yz").text(2, U"w)");
  // The drag row runs backwards from (1,3) to (0,2). Once ordered, the start grows left over "ab"
  // to column 1, and the end is already the last letter of "yz", giving (0,1)-(1,3). In the last
  // row the '(' is not matched with its partner; the range only stretches over "ab" to column 2.
  const RangeCase cases[] = {
      {"a click on a bracket covers through its partner", SelectionKind::Semantic, pt(0, 0), L, pt(0, 0), L,
       range(pt(0, 0), pt(2, 1))},
      {"from the closing bracket too", SelectionKind::Semantic, pt(2, 1), R, pt(2, 1), R, range(pt(0, 0), pt(2, 1))},
      {"a click on a letter covers its word", SelectionKind::Semantic, pt(0, 4), L, pt(0, 4), L,
       range(pt(0, 4), pt(0, 5))},
      {"a drag covers both words", SelectionKind::Semantic, pt(1, 3), L, pt(0, 2), R, range(pt(0, 1), pt(1, 3))},
      {"a bracket in a drag is just a word end", SelectionKind::Semantic, pt(0, 0), L, pt(0, 1), L,
       range(pt(0, 0), pt(0, 2))},
  };
  for (const RangeCase& c : cases) {
    const Selection selection = make(c.kind, c.start, c.start_side, c.end, c.end_side);
    EXPECT_EQ(selection.to_range(f.term), c.expected) << c.name;
  }
}

TEST(SelectionToRangeTest, LineSelectionsCoverWholeWrappedRuns) {
  TextFixture f(10, 5);
  f.text(0, U"one").text(1, U"abcdefghijklmnopqrstuvwxy").text(4, U"z");  // lines 1-3 are one run
  const RangeCase cases[] = {
      {"a line that wraps twice, from its middle", SelectionKind::Lines, pt(2, 4), L, pt(2, 4), L,
       range(pt(1, 0), pt(3, 9))},
      {"an unwrapped line", SelectionKind::Lines, pt(0, 2), R, pt(0, 2), R, range(pt(0, 0), pt(0, 9))},
      {"from a plain line into a run", SelectionKind::Lines, pt(1, 5), L, pt(0, 1), L, range(pt(0, 0), pt(3, 9))},
      {"the bottom line", SelectionKind::Lines, pt(4, 0), L, pt(4, 0), L, range(pt(4, 0), pt(4, 9))},
  };
  for (const RangeCase& c : cases) {
    const Selection selection = make(c.kind, c.start, c.start_side, c.end, c.end_side);
    EXPECT_EQ(selection.to_range(f.term), c.expected) << c.name;
  }
}

// A cell's position and flags, together with where the cursor is and its shape, decide whether
// contains_cell reports the cell as selected.
struct ContainsCase {
  const char* name;
  SelectionRange range;
  Point point;
  CellFlags flags;
  Point cursor;
  CursorShape shape;
  bool expected;
};

TEST(SelectionRangeContainsCellTest, CoversCellsInReadingOrderOrAsABlock) {
  const SelectionRange flowing = range(pt(0, 3), pt(2, 4));
  const SelectionRange block = range(pt(0, 3), pt(2, 4), true);
  const Point far_cursor = pt(9, 0);
  const auto beam = CursorShape::Beam;
  const auto block_cursor = CursorShape::Block;
  const CellFlags none = CellFlags::None;
  // A WIDE_CHAR cell at (0,2) counts as contained because its spacer in column 3 starts the range.
  // A Block cursor hides only a range's end cells, such as the block's corners (0,4) and (2,3). On
  // (0,4) of the flowing range, which is not an end, the cell stays covered. Beam and HollowBlock
  // cursors never hide a cell in these rows.
  const ContainsCase cases[] = {
      {"before the start", flowing, pt(0, 2), none, far_cursor, beam, false},
      {"the start", flowing, pt(0, 3), none, far_cursor, beam, true},
      {"a whole middle line", flowing, pt(1, 0), none, far_cursor, beam, true},
      {"the end", flowing, pt(2, 4), none, far_cursor, beam, true},
      {"after the end", flowing, pt(2, 5), none, far_cursor, beam, false},
      {"block: left of the columns", block, pt(1, 0), none, far_cursor, beam, false},
      {"block: inside", block, pt(1, 3), none, far_cursor, beam, true},
      {"block: right of the columns", block, pt(1, 5), none, far_cursor, beam, false},
      {"a wide char whose spacer starts the range", flowing, pt(0, 2), CellFlags::WIDE_CHAR, far_cursor, beam, true},
      {"block cursor on the end hides it", flowing, pt(2, 4), none, pt(2, 4), block_cursor, false},
      {"block cursor on the start hides it", flowing, pt(0, 3), none, pt(0, 3), block_cursor, false},
      {"beam cursor on the end does not", flowing, pt(2, 4), none, pt(2, 4), beam, true},
      {"hollow block cursor on the end does not", flowing, pt(2, 4), none, pt(2, 4), CursorShape::HollowBlock, true},
      {"block cursor inside the range does not", flowing, pt(1, 4), none, pt(1, 4), block_cursor, true},
      {"block cursor on the end, another cell", flowing, pt(2, 3), none, pt(2, 4), block_cursor, true},
      {"block cursor on a block's top-right corner", block, pt(0, 4), none, pt(0, 4), block_cursor, false},
      {"block cursor on a block's bottom-left corner", block, pt(2, 3), none, pt(2, 3), block_cursor, false},
      {"block cursor on that cell of a flowing range", flowing, pt(0, 4), none, pt(0, 4), block_cursor, true},
  };
  for (const ContainsCase& c : cases) {
    EXPECT_EQ(c.range.contains_cell(c.point, c.flags, c.cursor, c.shape), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vozizu::terminal
