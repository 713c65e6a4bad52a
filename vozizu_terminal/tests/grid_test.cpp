#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_test_support.h"
#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/grid/iterator.h"
#include "vozizu/terminal/grid/scroll_request.h"

namespace vozizu::terminal {
namespace {

using testing::history_text;
using testing::mark_screen;
using testing::screen_text;

LineRange full_screen(const Grid& grid) {
  return LineRange{Line(0), Line(static_cast<std::int32_t>(grid.screen_lines()))};
}

// A 24-line grid with `history` lines of history marked 'a', 'b', ... (oldest first).
Grid grid_with_history(std::size_t history, std::size_t limit = 1000) {
  Grid grid(24, 4, limit);
  for (std::size_t i = 0; i < history; ++i) {
    grid.cell_mut(Point(Line(0), Column(0))).c = U'a' + static_cast<char32_t>(i);
    grid.scroll_up(LineRange{Line(0), Line(1)}, 1);
  }
  return grid;
}

TEST(Grid, NewGridHasNoHistory) {
  const Grid grid(24, 80, 10000);
  EXPECT_EQ(grid.screen_lines(), 24u);
  EXPECT_EQ(grid.columns(), 80u);
  EXPECT_EQ(grid.total_lines(), 24u);
  EXPECT_EQ(grid.history_size(), 0u);
  EXPECT_EQ(grid.topmost_line(), Line(0));
  EXPECT_EQ(grid.bottommost_line(), Line(23));
  EXPECT_EQ(grid.last_column(), Column(79));
  EXPECT_EQ(grid.display_offset(), 0u);
  EXPECT_EQ(grid.max_scroll_limit(), 10000u);
  EXPECT_EQ(grid.cursor, GridCursor{});
  EXPECT_EQ(grid.saved_cursor, GridCursor{});
  EXPECT_EQ(grid.raw().physical_rows().size(), 24u);
}

TEST(Grid, ClearViewport) {
  struct Case {
    const char* name;
    std::size_t history;         // lines of history before
    std::vector<Point> written;  // non-empty cells on the screen
    std::size_t history_after;
  };
  const Case cases[] = {
      {"blank screen with history", 5, {}, 5},
      {"blank screen without history", 0, {}, 1},
      {"text on line 3", 0, {Point(Line(3), Column(1))}, 4},
      {"text on line 3 with history", 5, {Point(Line(3), Column(3))}, 9},
      {"only the first cell", 0, {Point(Line(0), Column(0))}, 1},
      {"text on the bottom line", 2, {Point(Line(1), Column(0)), Point(Line(23), Column(0))}, 26},
  };
  for (const Case& c : cases) {
    Grid grid = grid_with_history(c.history);
    const std::u32string old_history = history_text(grid);
    std::u32string pushed;
    for (const Point& point : c.written) grid.cell_mut(point).c = U'x';
    for (Line line(0); line < Line(static_cast<std::int32_t>(c.history_after - c.history)); ++line) {
      pushed += grid[Point(line, Column(0))].c;
    }

    grid.clear_viewport();

    EXPECT_EQ(grid.history_size(), c.history_after) << c.name;
    EXPECT_TRUE(history_text(grid) == old_history + pushed) << c.name;
    for (const Point& point : c.written) {
      const Line moved = point.line - static_cast<std::int32_t>(c.history_after - c.history);
      EXPECT_EQ(grid[Point(moved, point.column)].c, U'x') << c.name;
    }
    for (Line line(0); line <= grid.bottommost_line(); ++line) EXPECT_TRUE(grid[line].is_clear()) << c.name;
  }
}

TEST(Grid, ClearViewportBlanksWithTheTemplateAndMovesTheViewport) {
  Grid grid = grid_with_history(10);
  grid.set_display_offset(3);
  grid.cursor.template_.bg = Color::indexed(2);
  grid.cell_mut(Point(Line(1), Column(0))).c = U'x';
  grid.clear_viewport();
  EXPECT_EQ(grid.history_size(), 12u);
  EXPECT_EQ(grid.display_offset(), 5u);
  for (Line line(0); line <= grid.bottommost_line(); ++line) {
    for (const Cell& cell : grid[line].cells()) ASSERT_EQ(cell.bg, Color::indexed(2)) << line.value;
  }
}

TEST(Grid, ResetDropsHistoryCursorsAndContent) {
  Grid grid = grid_with_history(1500, 2000);
  grid.set_display_offset(7);
  grid.cursor.point = Point(Line(3), Column(2));
  grid.cursor.template_.bg = Color::indexed(6);
  grid.cursor.template_.set_hyperlink(CellHyperlink("id", "uri"));
  grid.cursor.input_needs_wrap = true;
  grid.saved_cursor = grid.cursor;
  grid.cell_mut(Point(Line(5), Column(1))).c = U'x';
  grid.cell_mut(Point(Line(5), Column(1))).bg = Color::indexed(1);

  grid.reset();

  EXPECT_EQ(grid.history_size(), 0u);
  EXPECT_EQ(grid.total_lines(), 24u);
  EXPECT_EQ(grid.display_offset(), 0u);
  EXPECT_EQ(grid.max_scroll_limit(), 2000u);
  EXPECT_EQ(grid.cursor, GridCursor{});
  EXPECT_EQ(grid.saved_cursor, GridCursor{});
  // More than 1000 spare rows would remain, so the ring gives them back.
  EXPECT_EQ(grid.raw().physical_rows().size(), 24u);
  for (Line line(0); line <= grid.bottommost_line(); ++line) {
    for (const Cell& cell : grid[line].cells()) ASSERT_EQ(cell, Cell{}) << line.value;
  }
}

TEST(Grid, ResetLineRanges) {
  struct Case {
    const char* name;
    int which;  // 0 above, 1 below, 2 screen
    std::int32_t line;
    std::u32string screen;
  };
  const Case cases[] = {
      {"above 3", 0, 3, U"   DEFGH"}, {"above 0", 0, 0, U"ABCDEFGH"}, {"above -2", 0, -2, U"ABCDEFGH"},
      {"above 8", 0, 8, U"        "}, {"below 5", 1, 5, U"ABCDE   "}, {"below 0", 1, 0, U"        "},
      {"below 8", 1, 8, U"ABCDEFGH"}, {"screen", 2, 0, U"        "},
  };
  for (const Case& c : cases) {
    Grid grid = Grid(8, 2, 10);
    mark_screen(grid, U"ZZ");
    grid.scroll_up(full_screen(grid), 2);
    mark_screen(grid, U"ABCDEFGH");
    switch (c.which) {
      case 0: grid.reset_lines_above(Line(c.line)); break;
      case 1: grid.reset_lines_below(Line(c.line)); break;
      default: grid.reset_screen_lines(); break;
    }
    EXPECT_TRUE(screen_text(grid) == c.screen) << c.name;
    EXPECT_TRUE(history_text(grid) == U"ZZ") << c.name;
  }
}

TEST(Grid, UpdateHistory) {
  struct Case {
    std::size_t history, offset, limit;
    std::u32string history_after;
    std::size_t offset_after;
  };
  const Case cases[] = {
      {10, 8, 5, U"fghij", 5}, {10, 3, 5, U"fghij", 3}, {10, 8, 20, U"abcdefghij", 8},
      {10, 10, 0, U"", 0},     {0, 0, 0, U"", 0},
  };
  for (const Case& c : cases) {
    Grid grid = grid_with_history(c.history);
    grid.set_display_offset(c.offset);
    grid.update_history(c.limit);
    EXPECT_TRUE(history_text(grid) == c.history_after) << c.history << " " << c.limit;
    EXPECT_EQ(grid.display_offset(), c.offset_after);
    EXPECT_EQ(grid.max_scroll_limit(), c.limit);
    // The new limit holds for later scrolling too.
    grid.scroll_up(full_screen(grid), 24);
    EXPECT_EQ(grid.history_size(), c.limit);
  }
}

TEST(Grid, LineFeedsAtTheHistoryLimitKeepTheHistorySize) {
  Grid grid(24, 2, 100);
  char32_t mark = 0x100;
  for (int i = 0; i < 500; ++i) {
    grid.cell_mut(Point(Line(0), Column(0))).c = mark++;
    grid.scroll_up(full_screen(grid), 1);
  }
  EXPECT_EQ(grid.history_size(), 100u);
  // The newest history line is the last top line that scrolled off; the oldest is 99 before it.
  EXPECT_EQ(grid[Point(Line(-1), Column(0))].c, mark - 1);
  EXPECT_EQ(grid[Point(Line(-100), Column(0))].c, mark - 100);
  EXPECT_LE(grid.raw().physical_rows().size(), 124u + Storage::kMaxCacheSize);
}

// Cells given back by rows that leave (a cleared history, a reset) or that are recycled at the history
// limit are what the next lines are written into: once the history is full and has turned over, the
// grid takes no more memory for new lines, and what it holds stays within twice what the lines need.
TEST(Grid, HistoryCellMemoryIsReused) {
  std::size_t written_cells = 0;
  const auto fill = [&written_cells](Grid& grid, std::size_t lines) {
    for (std::size_t i = 0; i < lines; ++i) {
      const std::size_t written = 1 + (i * 7) % 120;
      written_cells += written;
      for (Cell& cell : grid.row_mut(Line(23)).cells_mut(Column(0), Column(written))) cell.c = U'x';
      grid.scroll_up(full_screen(grid), 1);
    }
  };
  Grid grid(24, 120, 3000);
  fill(grid, 3000);
  const std::size_t filled = grid.raw().arena_bytes();
  EXPECT_GT(filled, written_cells * sizeof(Cell));
  EXPECT_LT(filled, 2 * written_cells * sizeof(Cell));

  fill(grid, 6000);  // at the limit: every line recycles the oldest row
  const std::size_t turned_over = grid.raw().arena_bytes();
  EXPECT_LT(turned_over, 2 * filled);
  fill(grid, 6000);
  EXPECT_EQ(grid.raw().arena_bytes(), turned_over);
  // Clearing gives the memory back (see below); filling again takes no more than the turned-over history.
  grid.clear_history();
  fill(grid, 3000);
  EXPECT_LE(grid.raw().arena_bytes(), turned_over);
  grid.reset();
  fill(grid, 3000);
  EXPECT_LE(grid.raw().arena_bytes(), turned_over);
  EXPECT_EQ(grid[Point(Line(-1), Column(0))].c, U'x');
}

// Dropping a long history (clearing it, a reset, a lower limit) gives the arena's blocks back to the
// system: the arena then holds about what the remaining rows use, and those rows keep their cells and
// go on taking new lines. A short history keeps its arena for the next lines.
TEST(Grid, DroppingALongHistoryGivesItsCellMemoryBack) {
  struct Case {
    const char* name;
    std::size_t lines;  // written before the drop
    void (*drop)(Grid&);
    std::size_t kept_history;
    bool gives_back;
  };
  const Case cases[] = {
      {"clear", 12000, [](Grid& grid) { grid.clear_history(); }, 0, true},
      {"reset", 12000, [](Grid& grid) { grid.reset(); }, 0, true},
      {"lower limit", 12000, [](Grid& grid) { grid.update_history(10); }, 10, true},
      {"short history", 100, [](Grid& grid) { grid.clear_history(); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid grid(24, 80, 10000);
    for (std::size_t i = 0; i < c.lines; ++i) {
      const std::size_t written = 1 + (i * 7) % 80;
      Cell* cells = grid.row_mut(Line(23)).cells_mut(Column(0), Column(written)).data();
      for (std::size_t column = 0; column < written; ++column) cells[column].c = U'a' + static_cast<char32_t>(i % 26);
      grid.scroll_up(full_screen(grid), 1);
    }
    const std::size_t before = grid.raw().arena_bytes();
    // The lines that stay: the screen, and the newest history lines within a lower limit.
    std::vector<Row> kept;
    for (Line line(-static_cast<std::int32_t>(c.kept_history)); line <= grid.bottommost_line(); ++line) {
      kept.push_back(grid[line]);
    }

    c.drop(grid);

    if (c.gives_back) {
      EXPECT_GT(before, 4 * CellArena::kLargestBlockBytes);
      EXPECT_LE(grid.raw().arena_bytes(), 4 * CellArena::kFirstBlockBytes);
    } else {
      EXPECT_EQ(grid.raw().arena_bytes(), before);
    }
    if (std::string(c.name) != "reset") {
      std::size_t index = 0;
      for (Line line(-static_cast<std::int32_t>(c.kept_history)); line <= grid.bottommost_line(); ++line) {
        EXPECT_EQ(grid[line], kept[index++]) << line.value;
      }
    }
    // The rows take new lines in their new arena.
    for (std::size_t i = 0; i < 2000; ++i) {
      for (Cell& cell : grid.row_mut(Line(23)).cells_mut(Column(0), Column(40))) cell.c = U'z';
      grid.scroll_up(full_screen(grid), 1);
    }
    EXPECT_EQ(grid[Point(Line(-1), Column(39))].c, U'z');
    EXPECT_EQ(grid.history_size(), c.kept_history == 10 ? 10u : 2000u);
  }
}

// Narrowing to one column turns each line of the history into a row per character, of which only the
// newest fit in the history. The rows that do not fit, and the room the cut rows had at the old width,
// must not stay with the grid: what it holds after narrowing, and after widening back, stays within
// twice what the history held at its own width (cell memory given back is kept for reuse).
TEST(Grid, NarrowingToOneColumnAndBackKeepsTheMemoryBounded) {
  const auto held_bytes = [](const Grid& grid) {
    return grid.raw().arena_bytes() + grid.raw().physical_rows().size() * sizeof(Row);
  };
  Grid grid(24, 100, 1000);
  for (std::size_t i = 0; i < 1200; ++i) {
    const std::size_t written = 20 + (i * 7) % 80;
    for (Cell& cell : grid.row_mut(Line(23)).cells_mut(Column(0), Column(written))) cell.c = U'x';
    grid.scroll_up(full_screen(grid), 1);
  }
  const std::size_t full = held_bytes(grid);

  grid.resize(true, 24, 1);
  EXPECT_EQ(grid.history_size(), 1000u);
  EXPECT_LT(held_bytes(grid), 2 * full);
  grid.resize(true, 24, 100);
  EXPECT_LT(held_bytes(grid), 2 * full);
  EXPECT_EQ(grid[Point(Line(0), Column(0))].c, U'x');
}

// Walks a 3-column grid of 2 screen lines and 2 history lines.
class GridIteratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) grid.scroll_up(full_screen(grid), 1);
    for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
      for (Column column(0); column <= grid.last_column(); ++column) {
        grid.cell_mut(Point(line, column)).c = tag(Point(line, column));
      }
    }
  }
  static char32_t tag(Point point) {
    return static_cast<char32_t>(U'0' + (point.line.value + 2) * 3 + static_cast<int>(point.column.value));
  }

  Grid grid{2, 3, 10};
};

TEST_F(GridIteratorTest, NextStepsThenYieldsUpToTheEnd) {
  GridIterator iterator(grid, Point(Line(-1), Column(1)), Point(Line(0), Column(1)));
  std::vector<Point> points;
  while (const auto item = iterator.next()) {
    EXPECT_EQ(item->cell->c, tag(item->point));
    points.push_back(item->point);
  }
  const std::vector<Point> expected{Point(Line(-1), Column(2)), Point(Line(0), Column(0)), Point(Line(0), Column(1))};
  EXPECT_EQ(points, expected);
  EXPECT_EQ(iterator.point(), Point(Line(0), Column(1)));
  EXPECT_FALSE(iterator.next());
  EXPECT_EQ(iterator.point(), Point(Line(0), Column(1)));

  // Starting past the end yields nothing.
  GridIterator past(grid, Point(Line(1), Column(0)), Point(Line(0), Column(2)));
  EXPECT_FALSE(past.next());
  EXPECT_EQ(past.point(), Point(Line(1), Column(0)));
}

TEST_F(GridIteratorTest, PrevWalksToTheTopmostLineIgnoringTheEnd) {
  GridIterator iterator(grid, Point(Line(1), Column(0)), Point(Line(1), Column(0)));
  std::u32string walked;
  while (const auto item = iterator.prev()) {
    EXPECT_EQ(item->cell->c, tag(item->point));
    walked += item->cell->c;
  }
  EXPECT_TRUE(walked == U"876543210");
  EXPECT_EQ(iterator.point(), Point(Line(-2), Column(0)));
  EXPECT_EQ(iterator.cell().c, U'0');
}

TEST(ScrollRequest, DiagnosticText) {
  EXPECT_EQ(to_string(ScrollRequest::delta(-3)), "Delta(-3)");
  EXPECT_EQ(to_string(ScrollRequest::delta(5)), "Delta(5)");
  EXPECT_EQ(fmt::format("{}", ScrollRequest::page_up()), "PageUp");
  EXPECT_EQ(to_string(ScrollRequest::page_down()), "PageDown");
  EXPECT_EQ(to_string(ScrollRequest::top()), "Top");
  EXPECT_EQ(to_string(ScrollRequest::bottom()), "Bottom");
}

}  // namespace
}  // namespace vozizu::terminal
