/*
 * Checks Grid's region scrolls, with each screen line tracked by the one character the helpers
 * read and write. A fixed table covers up and down scrolls on an 8-line screen, with a history
 * limit of 100 and of 0. Further tests cover the template background on exposed lines, dropping
 * the oldest history line at the limit, and a display offset that keeps showing the same text.
 * Full-screen scrolls must rotate rows rather than copy cells. A long random run compares the grid
 * against ModelGrid, a plain copying model, after every step.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "grid_test_support.h"
#include "vozizu/terminal/grid/grid.h"

namespace vozizu::terminal {
namespace {

using testing::history_text;
using testing::mark_screen;
using testing::screen_text;

LineRange region(std::int32_t start, std::int32_t end) { return LineRange{Line(start), Line(end)}; }

const std::u32string kScreen = U"ABCDEFGH";

// The direction, the half-open region [start, end), the line count, and the screen and history
// expected afterwards.
struct ScrollCase {
  const char* name;
  bool up;
  std::int32_t start, end;
  std::size_t n;
  std::u32string screen;
  std::u32string primary_history;  // history of a grid with a limit of 100; the alternate grid has none
};

const ScrollCase kScrollCases[] = {
    {"up full screen by 1", true, 0, 8, 1, U"BCDEFGH ", U"A"},
    {"up full screen by 3", true, 0, 8, 3, U"DEFGH   ", U"ABC"},
    {"up full screen by its height", true, 0, 8, 8, U"        ", U"ABCDEFGH"},
    {"up top region", true, 0, 5, 2, U"CDE  FGH", U"AB"},
    {"up middle region", true, 2, 6, 1, U"ABDEF GH", U""},
    {"up middle region by its height", true, 2, 6, 4, U"AB    GH", U""},
    {"up middle region by more than its height", true, 2, 6, 9, U"AB    GH", U""},
    {"up bottom region", true, 5, 8, 2, U"ABCDEH  ", U""},
    {"up by 0", true, 0, 8, 0, U"ABCDEFGH", U""},
    {"down full screen by 2", false, 0, 8, 2, U"  ABCDEF", U""},
    {"down top region", false, 0, 5, 2, U"  ABCFGH", U""},
    {"down middle region", false, 2, 6, 1, U"AB CDEGH", U""},
    {"down middle region by its height", false, 2, 6, 4, U"AB    GH", U""},
    {"down bottom region", false, 5, 8, 1, U"ABCDE FG", U""},
    {"down last line", false, 7, 8, 1, U"ABCDEFG ", U""},
};

TEST(GridScroll, RegionsOnBothScreens) {
  for (const ScrollCase& c : kScrollCases) {
    // A limit of 0 stands for a grid without history; each case must give the same screen with
    // either limit.
    for (const std::size_t limit : {std::size_t{100}, std::size_t{0}}) {
      Grid grid(8, 3, limit);
      mark_screen(grid, kScreen);
      if (c.up) {
        grid.scroll_up(region(c.start, c.end), c.n);
      } else {
        grid.scroll_down(region(c.start, c.end), c.n);
      }
      EXPECT_TRUE(screen_text(grid) == c.screen) << c.name << ", limit " << limit;
      EXPECT_TRUE(history_text(grid) == (limit == 0 ? U"" : c.primary_history)) << c.name << ", limit " << limit;
      // Scrolling never changes the number of visible lines.
      EXPECT_EQ(grid.raw().visible_lines(), 8u);
    }
  }
}

// Exposed lines copy only the template's background: their foreground is reset to the Foreground
// slot even though the template's is Red. Lines that were not exposed keep their own default
// background.
TEST(GridScroll, ExposedLinesTakeTheTemplateBackground) {
  for (const bool up : {true, false}) {
    Grid grid(8, 3, 100);
    grid.cursor.template_.bg = Color::indexed(5);
    grid.cursor.template_.fg = ColorSlot::Red;
    mark_screen(grid, kScreen);
    if (up) {
      grid.scroll_up(region(0, 8), 2);
    } else {
      grid.scroll_down(region(0, 8), 2);
    }
    // Scrolling up exposes the bottom line; scrolling down exposes the top one.
    const Line blank = up ? Line(7) : Line(0);
    for (const Cell& cell : grid[blank].cells()) {
      EXPECT_EQ(cell.bg, Color::indexed(5));
      EXPECT_EQ(cell.fg, Color(ColorSlot::Foreground));
    }
    const Line kept = up ? Line(0) : Line(7);
    EXPECT_EQ(grid[Point(kept, Column(1))].bg, Color(ColorSlot::Background));
  }
}

TEST(GridScroll, RegionBelowTheTopOfA24LineScreen) {
  std::u32string screen;
  for (char32_t i = 0; i < 24; ++i) screen += U'a' + i;

  Grid whole(24, 4, 1000);
  mark_screen(whole, screen);
  whole.scroll_up(region(5, 20), 20);
  EXPECT_TRUE(screen_text(whole) == U"abcde" + std::u32string(15, U' ') + U"uvwx");
  EXPECT_EQ(whole.history_size(), 0u);

  Grid partial(24, 4, 1000);
  mark_screen(partial, screen);
  partial.scroll_up(region(5, 20), 3);
  EXPECT_TRUE(screen_text(partial) == U"abcdeijklmnopqrst   uvwx");
  EXPECT_EQ(partial.history_size(), 0u);
}

// With a limit of 3, the fourth pushed line evicts 'a' while the size stays at 3.
TEST(GridScroll, HistoryAtItsLimitDropsTheOldestLine) {
  Grid grid(24, 2, 3);
  std::u32string screen;
  for (char32_t i = 0; i < 24; ++i) screen += U'a' + i;
  mark_screen(grid, screen);
  grid.scroll_up(region(0, 24), 3);
  ASSERT_TRUE(history_text(grid) == U"abc");

  grid.cell_mut(Point(Line(0), Column(0))).c = U'D';
  grid.scroll_up(region(0, 24), 1);
  EXPECT_EQ(grid.history_size(), 3u);
  EXPECT_TRUE(history_text(grid) == U"bcD");
  EXPECT_EQ(grid[Point(Line(23), Column(0))].c, U' ');
}

// An offset away from the bottom grows by n so the same text stays in view, capped by the limit.
// For example 5 + 3 gives 8, while at limit 10 an offset of 10 stays 10.
TEST(GridScroll, ViewportFollowsTheTextItShows) {
  struct Case {
    std::size_t offset_before;
    std::size_t limit;
    std::size_t n;
    std::size_t offset_after;
  };
  const Case cases[] = {
      {5, 10000, 1, 6},
      {5, 10000, 3, 8},
      {10, 10, 1, 10},   // at the limit the offset stays
      {0, 10000, 1, 0},  // a viewport at the bottom stays there
  };
  for (const Case& c : cases) {
    Grid grid(24, 2, c.limit);
    // Fills history to min(limit, 30) lines: first a single scroll of up to 24 lines, then one
    // line at a time.
    grid.scroll_up(region(0, 24), std::min<std::size_t>(c.limit, 24));
    while (grid.history_size() < std::min<std::size_t>(c.limit, 30)) grid.scroll_up(region(0, 24), 1);
    grid.set_display_offset(c.offset_before);
    grid.scroll_up(region(0, 24), c.n);
    EXPECT_EQ(grid.display_offset(), c.offset_after) << c.offset_before << " " << c.limit;
    EXPECT_LE(grid.display_offset(), grid.history_size());
  }

  // A region below the top adds no history and leaves the viewport alone.
  Grid grid(24, 2, 100);
  grid.scroll_up(region(0, 24), 10);
  grid.set_display_offset(4);
  grid.scroll_up(region(3, 24), 2);
  EXPECT_EQ(grid.display_offset(), 4u);
  EXPECT_EQ(grid.history_size(), 10u);
}

// Scrolling down must neither pull history back onto the screen nor change history, so a grid with
// three history lines ends with the same screen as one with none.
TEST(GridScroll, ScrollDownGivesTheSameScreenWithAndWithoutHistory) {
  Grid primary(24, 2, 1000);
  Grid alternate(24, 2, 0);
  std::u32string screen;
  for (char32_t i = 0; i < 24; ++i) screen += U'a' + i;
  mark_screen(primary, U"XYZ");
  primary.scroll_up(region(0, 24), 3);
  const std::u32string history = history_text(primary);
  mark_screen(primary, screen);
  mark_screen(alternate, screen);

  primary.scroll_down(region(0, 24), 2);
  alternate.scroll_down(region(0, 24), 2);
  EXPECT_TRUE(screen_text(primary) == screen_text(alternate));
  EXPECT_TRUE(screen_text(primary) == U"  " + screen.substr(0, 22));
  EXPECT_TRUE(history_text(primary) == history);
}

// Scrolling the whole screen moves no cells: every line shows the row (the same cell buffer) that was
// one line below it; the new bottom line is a recycled row, reset.
TEST(GridScroll, FullScreenScrollRotatesRowsWithoutCopyingCells) {
  // Each pass writes to the bottom line before scrolling, so every row that enters the 5-line
  // history holds content. The 1020 passes make the ring wrap many times.
  Grid grid(8, 4, 5);
  for (int i = 0; i < 1020; ++i) {
    grid.cell_mut(Point(Line(7), Column(0))).c = U'x';
    grid.scroll_up(region(0, 8), 1);
  }
  ASSERT_EQ(grid.history_size(), 5u);

  std::vector<const Cell*> before;
  // This walks history and screen together, 5 + 8 = 13 lines, taking the address of column 0 of
  // each.
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    before.push_back(&grid[line][Column(0)]);
  }
  grid.scroll_up(region(0, 8), 1);

  std::vector<const Cell*> after;
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    after.push_back(&grid[line][Column(0)]);
  }
  ASSERT_EQ(after.size(), before.size());
  // After the scroll, each line holds the very cell object that was one line below it.
  for (std::size_t i = 0; i + 1 < after.size(); ++i) EXPECT_EQ(after[i], before[i + 1]) << i;
  EXPECT_TRUE(grid[grid.bottommost_line()].is_clear());
}

// A plain model of screen and history: lines are copied, not rotated.
struct ModelGrid {
  // The fields are one character per screen line, history with the oldest first, the history
  // limit, and the display offset.
  std::u32string screen;
  std::deque<char32_t> history;
  std::size_t limit;
  std::size_t offset = 0;

  // A region away from the top scrolled by at least its height is simply blanked. Otherwise, a top
  // region first pushes its first n lines to history, trimmed to the limit from the front, and
  // grows a non-zero offset by n up to the limit. The lines then shift up and the last n are
  // blanked.
  void scroll_up(std::size_t start, std::size_t end, std::size_t n) {
    if (start != 0 && n >= end - start) {
      for (std::size_t i = start; i < end; ++i) screen[i] = U' ';
      return;
    }
    if (start == 0) {
      if (offset != 0) offset = std::min(offset + n, limit);
      for (std::size_t i = 0; i < n; ++i) history.push_back(screen[i]);
      while (history.size() > limit) history.pop_front();
    }
    for (std::size_t i = start; i + n < end; ++i) screen[i] = screen[i + n];
    for (std::size_t i = end - n; i < end; ++i) screen[i] = U' ';
  }

  void scroll_down(std::size_t start, std::size_t end, std::size_t n) {
    // The count is clamped to the region height, so an oversized count blanks the region.
    // Scrolling down never touches history or the offset.
    n = std::min(n, end - start);
    // The copy goes from the bottom up so that no source line is overwritten before it is copied.
    for (std::size_t i = end; i-- > start + n;) screen[i] = screen[i - n];
    for (std::size_t i = start; i < start + n; ++i) screen[i] = U' ';
  }
};

// Random sequences of region scrolls against the model, on grids with no, a small and a large history
// limit (the large one crosses the ring's growth steps with the ring's start away from 0).
TEST(GridScroll, MatchesAPlainModel) {
  constexpr std::size_t kLines = 8;
  for (const std::size_t limit : {std::size_t{0}, std::size_t{20}, std::size_t{2100}}) {
    // Seeding from the limit makes each limit's sequence repeatable.
    std::mt19937 random(static_cast<unsigned>(limit) + 7);
    Grid grid(kLines, 2, limit);
    ModelGrid model{std::u32string(kLines, U' '), {}, limit};
    // Marks are distinct and never equal U' ', so a misplaced or lost line shows up as a mismatch.
    char32_t next_mark = 0x100;

    for (int step = 0; step < 3000; ++step) {
      // Give every blank screen line a new mark, in both.
      for (std::size_t i = 0; i < kLines; ++i) {
        if (model.screen[i] == U' ') {
          model.screen[i] = next_mark;
          grid.cell_mut(Point(Line(static_cast<std::int32_t>(i)), Column(0))).c = next_mark;
          ++next_mark;
        }
      }
      const auto start = static_cast<std::size_t>(random() % 3 == 0 ? random() % kLines : 0);
      const std::size_t end = start + 1 + random() % (kLines - start);
      const std::size_t n = random() % (end - start + 1);
      // Kinds 0 to 5 scroll up, 6 to 8 scroll down, and 9 sets a random offset within the current
      // history.
      const unsigned kind = random() % 10;
      if (kind < 6) {
        grid.scroll_up(region(static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)), n);
        model.scroll_up(start, end, n);
      } else if (kind < 9) {
        grid.scroll_down(region(static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)), n);
        model.scroll_down(start, end, n);
      } else {
        const std::size_t offset = grid.history_size() == 0 ? 0 : random() % (grid.history_size() + 1);
        grid.set_display_offset(offset);
        model.offset = offset;
      }

      ASSERT_TRUE(screen_text(grid) == model.screen) << "limit " << limit << " step " << step;
      ASSERT_TRUE(history_text(grid) == std::u32string(model.history.begin(), model.history.end()))
          << "limit " << limit << " step " << step;
      ASSERT_EQ(grid.display_offset(), model.offset) << "limit " << limit << " step " << step;
      ASSERT_LE(grid.display_offset(), grid.history_size());
      // The count of physical rows may exceed the logical lines by at most twice kMaxCacheSize.
      ASSERT_LE(grid.raw().physical_rows().size(), grid.total_lines() + 2 * Storage::kMaxCacheSize);
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
