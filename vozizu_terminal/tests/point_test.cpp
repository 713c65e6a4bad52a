/*
 * Checks Point ordering and the grid_add and grid_sub steps, which move one cell in reading order
 * over the whole grid, history lines included. Stepping past the last cell of the bottom line
 * wraps to the first cell of the topmost history line, and grid_sub does the reverse. Points are
 * built with testing::at(line, column), where negative lines are history. A last test checks how
 * Direction, Line and Column are formatted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/points.h"
#include "vozizu/terminal/index.h"

namespace vozizu::terminal {
namespace {

using testing::at;

TEST(Point, OrderedByLineThenColumn) {
  EXPECT_LT(at(-1, 79), at(0, 0));
  EXPECT_LT(at(3, 1), at(3, 2));
  EXPECT_GT(at(4, 0), at(3, 9));
  EXPECT_EQ(at(2, 2), at(2, 2));
}

TEST(Point, GridAddAndSubStepOneCellAndWrapAroundTheWholeGrid) {
  struct Case {
    const char* name;
    GridDimensions dimensions;  // columns, screen lines, total lines
    Point from;
    Point next;
    Point previous;
  };
  const GridDimensions with_history{4, 3, 5};  // lines -2 .. 2
  const GridDimensions no_history{4, 3, 3};
  const GridDimensions one_column{1, 3, 5};
  // Each case gives a start point and its expected successor and predecessor; in the one-column
  // grid every step moves a whole line.
  const Case cases[] = {
      {"inside a line", with_history, at(0, 1), at(0, 2), at(0, 0)},
      {"line end", with_history, at(0, 3), at(1, 0), at(0, 2)},
      {"line start", with_history, at(1, 0), at(1, 1), at(0, 3)},
      {"last cell of the bottom line", with_history, at(2, 3), at(-2, 0), at(2, 2)},
      {"first cell of the topmost line", with_history, at(-2, 0), at(-2, 1), at(2, 3)},
      {"history to screen", with_history, at(-1, 3), at(0, 0), at(-1, 2)},
      {"screen to history", with_history, at(0, 0), at(0, 1), at(-1, 3)},
      {"no history: bottom to top", no_history, at(2, 3), at(0, 0), at(2, 2)},
      {"no history: top to bottom", no_history, at(0, 0), at(0, 1), at(2, 3)},
      {"one column", one_column, at(0, 0), at(1, 0), at(-1, 0)},
      {"one column, bottom", one_column, at(2, 0), at(-2, 0), at(1, 0)},
      {"one column, topmost", one_column, at(-2, 0), at(-1, 0), at(2, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.grid_add(c.dimensions), c.next) << c.name;
    EXPECT_EQ(c.from.grid_sub(c.dimensions), c.previous) << c.name;
  }
}

TEST(Point, StepsVisitEveryCellOnceInReadingOrder) {
  const GridDimensions dimensions{3, 4, 7};  // lines -3 .. 3
  std::vector<Point> forward;
  Point point = at(-3, 0);
  // Three columns by seven lines make 21 cells, so 21 steps from at(-3, 0) come back to it.
  for (int i = 0; i < 21; ++i) {
    forward.push_back(point);
    point = point.grid_add(dimensions);
  }
  EXPECT_EQ(point, at(-3, 0));
  // Strictly increasing points show that no cell was visited twice before the wrap.
  for (std::size_t i = 1; i < forward.size(); ++i) EXPECT_LT(forward[i - 1], forward[i]);

  for (std::size_t i = forward.size(); i-- > 0;) {
    point = point.grid_sub(dimensions);
    EXPECT_EQ(point, forward[i]);
  }
}

TEST(Direction, Names) {
  EXPECT_EQ(fmt::format("{} {}", Direction::Left, Direction::Right), "Left Right");
  // Line and Column format as bare numbers, so the pair reads line:column.
  EXPECT_EQ(fmt::format("{}:{}", Line(-3), Column(7)), "-3:7");
}

}  // namespace
}  // namespace vozizu::terminal
