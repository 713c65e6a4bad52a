// Reflow keeps the text: random text printed at one size, resized to another and back, reads as the
// same logical lines (the text of each wrapped run) at every step, with no character lost or
// duplicated, and the cursor stays at the same place in its logical line.
//
// The text mixes ASCII, spaces inside lines, wide characters and zero-width marks; lines are longer
// than the screen is wide, so that they wrap, and there are more of them than screen lines, so that
// some sit in the history. The history limit is large enough that nothing falls off it: at two columns
// or more every character takes at most one row, so the text (at most 14 lines of 41 characters) and the
// 40 blank lines above it fill at most 614 rows at any width.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "support/grid_text.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/base/test_rounds.h"

namespace vozizu::terminal {
namespace {

using testing::feed_text;
using testing::logical_lines;
using testing::TermFixture;

constexpr char32_t kWideChars[] = {U'中', U'文', U'字', U'😀'};
constexpr char32_t kCombiningAcute = U'\u0301';

std::u32string random_text(std::mt19937& rng) {
  std::uniform_int_distribution<int> line_count(1, 14);
  std::uniform_int_distribution<int> line_length(0, 40);
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<int> letter(0, 25);
  std::uniform_int_distribution<int> wide(0, 3);

  std::u32string text;
  const int lines = line_count(rng);
  for (int l = 0; l < lines; ++l) {
    if (l > 0) text += U'\n';
    const int length = line_length(rng);
    for (int i = 0; i < length; ++i) {
      const int k = kind(rng);
      if (k < 12 && i > 0) {
        text += U' ';
      } else if (k < 24) {
        text += kWideChars[wide(rng)];
      } else if (k < 28 && i > 0 && text.back() != U' ' && text.back() != U'\n') {
        text += kCombiningAcute;
      } else {
        text += static_cast<char32_t>(U'a' + letter(rng));
      }
    }
    while (!text.empty() && text.back() == U' ') text.pop_back();
  }
  // The cursor ends right after the last character.
  text += U'z';
  return text;
}

struct LogicalCursor {
  std::size_t line = 0;    // index of the logical line, from the topmost one
  std::size_t offset = 0;  // characters before the cursor in that line

  friend bool operator==(const LogicalCursor&, const LogicalCursor&) = default;
};

std::ostream& operator<<(std::ostream& os, const LogicalCursor& cursor) {
  return os << "{line " << cursor.line << ", offset " << cursor.offset << "}";
}

bool is_spacer(const Cell& cell) {
  return intersects(cell.flags, CellFlags::WIDE_CHAR_SPACER | CellFlags::LEADING_WIDE_CHAR_SPACER);
}

// Where the cursor stands in the text: a pending wrap counts the cursor's cell as written.
LogicalCursor logical_cursor(const Grid& grid) {
  LogicalCursor result;
  for (Line line = grid.topmost_line(); line < grid.cursor.point.line; ++line) {
    const Row& row = grid[line];
    if (testing::row_wraps(row)) {
      for (const Cell& cell : row.cells()) result.offset += is_spacer(cell) ? 0 : 1;
    } else {
      ++result.line;
      result.offset = 0;
    }
  }
  const Row& row = grid[grid.cursor.point.line];
  const std::size_t column = grid.cursor.point.column.value;
  for (std::size_t c = 0; c < column; ++c) result.offset += is_spacer(row[Column(c)]) ? 0 : 1;
  if (grid.cursor.input_needs_wrap && !is_spacer(row[Column(column)])) ++result.offset;
  return result;
}

// Every row with its structure marks, then the cursor, for failure messages.
std::string describe(const Grid& grid) {
  std::string text;
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    text += std::to_string(line.value) + ": \"" + testing::row_text(grid[line]) + "\"\n";
  }
  text += "cursor " + std::to_string(grid.cursor.point.line.value) + "," +
          std::to_string(grid.cursor.point.column.value) + (grid.cursor.input_needs_wrap ? " pending" : "");
  return text;
}

constexpr std::size_t kHistory = 1000;

void expect_rows_exactly_as_wide_as_the_grid(const Grid& grid) {
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    ASSERT_EQ(grid[line].len(), grid.columns()) << "line " << line.value;
  }
}

void check_resize_and_back(bool cursor_inside_text, std::size_t seeds) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> columns(cursor_inside_text ? 4 : 2, 24);
    std::uniform_int_distribution<std::size_t> lines(1, 8);
    TermSize original{columns(rng), lines(rng)};
    TermSize other{columns(rng), lines(rng)};
    if (other.columns == original.columns) other.columns = original.columns + 3;
    if (cursor_inside_text) {
      // The text below the cursor must fit on the screen at either width, or the cursor's own line has
      // to leave the screen; and fewer lines would drop the lines below the cursor.
      original.screen_lines = 40;
      other.screen_lines = 40;
    }

    TermOptions options = TermFixture::default_options();
    options.scrolling_history = kHistory;
    TermFixture fixture(original, options);
    Term& term = fixture.term;
    const std::u32string text = random_text(rng);
    // With the cursor inside the text, the text ends on the bottom line: narrowing pushes the lines
    // above a new row up, and a cursor on a line with blank lines below it would be pushed off the top.
    if (cursor_inside_text) feed_text(term, std::u32string(original.screen_lines, U'\n'));
    feed_text(term, text);
    if (cursor_inside_text) {
      // Put the cursor on a random character cell of the text's last three rows.
      std::vector<Point> cells;
      const Line last = term.grid().cursor.point.line;
      for (Line line = std::max(last - 2, Line(0)); line <= last; ++line) {
        for (Column column(0); column.value < term.columns(); ++column) {
          const Cell& cell = term.grid()[Point(line, column)];
          if (cell.c != U' ' && !is_spacer(cell)) cells.push_back(Point(line, column));
        }
      }
      if (cells.empty()) continue;
      TermTestPeer::grid(term).cursor.point =
          cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng)];
      TermTestPeer::grid(term).cursor.input_needs_wrap = false;
    }

    ASSERT_LT(term.grid().history_size(), kHistory) << "seed " << seed << ": the text must not reach the limit";
    const std::vector<std::string> expected = logical_lines(term.grid());
    const LogicalCursor cursor = logical_cursor(term.grid());
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ": " << original.columns << "x" << original.screen_lines
                                      << " -> " << other.columns << "x" << other.screen_lines);

    const std::string before = describe(term.grid());
    term.resize(other);
    const std::string between = describe(term.grid());
    EXPECT_EQ(logical_lines(term.grid()), expected) << "after the first resize\n" << before << "\n" << between;
    EXPECT_EQ(logical_cursor(term.grid()), cursor) << "after the first resize\n" << before << "\n" << between;
    expect_rows_exactly_as_wide_as_the_grid(term.grid());
    ASSERT_LT(term.grid().history_size(), kHistory);

    term.resize(original);
    EXPECT_EQ(logical_lines(term.grid()), expected) << "after resizing back\n"
                                                    << before << "\n"
                                                    << between << "\n"
                                                    << describe(term.grid());
    EXPECT_EQ(logical_cursor(term.grid()), cursor) << "after resizing back\n"
                                                   << before << "\n"
                                                   << between << "\n"
                                                   << describe(term.grid());
    expect_rows_exactly_as_wide_as_the_grid(term.grid());

    if (::testing::Test::HasFailure()) break;
  }
}

TEST(ReflowProperty, ResizingAndResizingBackKeepsLogicalLinesAndTheCursorAfterTheText) {
  check_resize_and_back(false, test_rounds(400));
}

TEST(ReflowProperty, ResizingAndResizingBackKeepsTheCursorOnItsCharacter) {
  check_resize_and_back(true, test_rounds(600));
}

}  // namespace
}  // namespace vozizu::terminal
