#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vozizu/terminal/grid/row.h"

namespace vozizu::terminal {
namespace {

// A row whose cells hold the characters of `text`, with the given occupied count.
Row row_of(const std::string& text, std::size_t occ) {
  std::vector<Cell> cells(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) cells[i].c = static_cast<char32_t>(text[i]);
  return Row::from_vec(std::move(cells), occ);
}

std::string text_of(std::span<const Cell> cells) {
  std::string text;
  for (const Cell& cell : cells) text += static_cast<char>(cell.c);
  return text;
}

Cell template_with_bg(Color bg) {
  Cell tmpl;
  tmpl.bg = bg;
  return tmpl;
}

TEST(Row, NewRowHasDefaultCellsAndNoOccupation) {
  const Row row(80);
  EXPECT_EQ(row.len(), 80u);
  EXPECT_EQ(row.occ(), 0u);
  EXPECT_TRUE(row.is_clear());
}

TEST(Row, WritersRaiseOccupationReadersDoNot) {
  Row row(10);
  EXPECT_EQ(row[Column(7)].c, U' ');
  EXPECT_EQ(row.occ(), 0u);
  row.cell_mut(Column(3)).c = U'x';
  EXPECT_EQ(row.occ(), 4u);
  row.cell_mut(Column(1)).c = U'y';
  EXPECT_EQ(row.occ(), 4u);
  row.cells_mut(Column(2), Column(6));
  EXPECT_EQ(row.occ(), 6u);
  row.writable_last().c = U'z';
  EXPECT_EQ(row.occ(), 10u);
}

TEST(Row, ResetWithUnchangedBackgroundTouchesOnlyTheOccupiedPrefix) {
  // Occupation 0 and the last cell already has the template background: no cell is touched.
  Row row = row_of(std::string(80, 'x'), 0);
  row.reset(Cell{});
  EXPECT_EQ(row[Column(0)].c, U'x');
  EXPECT_EQ(row[Column(79)].c, U'x');
  EXPECT_EQ(row.occ(), 0u);

  Row partly = row_of("abcdef", 3);
  partly.reset(Cell{});
  EXPECT_EQ(text_of(partly.cells()), "   def");
  EXPECT_EQ(partly.occ(), 0u);
}

TEST(Row, ResetWithNewBackgroundTouchesEveryCell) {
  Row row = row_of(std::string(80, 'x'), 0);
  const Cell tmpl = template_with_bg(Color::indexed(4));
  row.reset(tmpl);
  for (const Cell& cell : row.cells()) {
    EXPECT_EQ(cell.c, U' ');
    EXPECT_EQ(cell.bg, Color::indexed(4));
  }
  EXPECT_EQ(row.occ(), 0u);

  // Now the tail carries the background, so a later reset only covers what was written.
  row.cell_mut(Column(1)).c = U'y';
  row.cell_mut(Column(1)).bg = ColorSlot::Red;
  row.reset(tmpl);
  EXPECT_EQ(row[Column(1)].bg, Color::indexed(4));
  EXPECT_EQ(row.occ(), 0u);
}

TEST(Row, Shrink) {
  struct Case {
    std::string cells;
    std::size_t occ;
    std::size_t columns;
    std::optional<std::string> split_off;
    std::size_t occ_after;
  };
  const Case cases[] = {
      {"abc       ", 3, 5, std::nullopt, 3}, {"abcdefg   ", 7, 5, "fg", 5},    {"abcde", 5, 5, std::nullopt, 5},
      {"abc", 3, 8, std::nullopt, 3},        {"abcdef g  ", 10, 4, "ef g", 4},
  };
  for (const Case& c : cases) {
    Row row = row_of(c.cells, c.occ);
    const auto split = row.shrink(c.columns);
    ASSERT_EQ(split.has_value(), c.split_off.has_value()) << c.cells;
    if (split) {
      EXPECT_EQ(text_of(*split), *c.split_off) << c.cells;
    }
    EXPECT_EQ(row.len(), std::min(c.cells.size(), c.columns)) << c.cells;
    EXPECT_EQ(row.occ(), c.occ_after) << c.cells;
  }
}

TEST(Row, SplitAndAppend) {
  Row row = row_of("abcdef", 4);
  EXPECT_EQ(text_of(row.front_split_off(2)), "ab");
  EXPECT_EQ(text_of(row.cells()), "cdef");
  EXPECT_EQ(row.occ(), 2u);
  EXPECT_EQ(text_of(row.front_split_off(3)), "cde");
  EXPECT_EQ(row.occ(), 0u);  // not below 0

  row.append(row_of("gh", 0).front_split_off(2));
  EXPECT_EQ(text_of(row.cells()), "fgh");
  EXPECT_EQ(row.occ(), 2u);
  row.append_front(row_of("xy", 0).front_split_off(2));
  EXPECT_EQ(text_of(row.cells()), "xyfgh");
  EXPECT_EQ(row.occ(), 4u);
}

TEST(Row, GrowAppendsDefaultCellsOnly) {
  Row row = row_of("ab", 2);
  row.grow(1);
  EXPECT_EQ(row.len(), 2u);
  row.grow(5);
  EXPECT_EQ(text_of(row.cells()), "ab   ");
  EXPECT_EQ(row.occ(), 2u);
}

TEST(Row, IsClear) {
  EXPECT_TRUE(row_of("  \t ", 4).is_clear());
  EXPECT_FALSE(row_of("   x", 0).is_clear());
}

}  // namespace
}  // namespace vozizu::terminal
