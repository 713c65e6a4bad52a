#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <random>
#include <span>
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

template <typename Cells>
std::string text_of(const Cells& cells) {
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

TEST(Row, NewAndResetRowsAllocateNoCells) {
  Row row(200);
  EXPECT_EQ(row.allocated_cells(), 0u);
  row.reset(template_with_bg(Color::indexed(4)));
  EXPECT_EQ(row.allocated_cells(), 0u);
  EXPECT_EQ(row[Column(199)].bg, Color::indexed(4));

  // A write stores the cells up to it, not the whole row; a reset keeps the allocation for reuse.
  row.cell_mut(Column(2)).c = U'x';
  EXPECT_LT(row.allocated_cells(), 200u);
  EXPECT_EQ(row[Column(0)].bg, Color::indexed(4));
  const std::size_t allocated = row.allocated_cells();
  row.reset(Cell{});
  EXPECT_EQ(row.allocated_cells(), allocated);
  EXPECT_EQ(row[Column(2)], Cell{});
}

// A recycled row gives its cells back when it held much more than its line used, and keeps them when
// the line used them well or when cells beyond the line hold something other than blanks.
TEST(Row, RecycleGivesBackOnlyAllocationsTheLineLeftMostlyUnused) {
  const Cell red_bg = template_with_bg(ColorSlot::Red);
  struct Case {
    const char* name;
    std::size_t written;  // cells written by one run before the row is cut to `occupied`
    std::size_t occupied;
    bool widened;  // widened after a reset with a red background: its old blanks stay red
    Cell tmpl;
    bool keeps;
  };
  const Case cases[] = {
      {"line filled its allocation", 80, 80, false, Cell{}, true},
      {"line used half of it", 80, 40, false, Cell{}, true},
      {"line used less than half", 80, 39, false, Cell{}, false},
      {"nothing written", 80, 0, false, Cell{}, false},
      {"new background", 80, 10, false, red_bg, false},
      {"widened with stored blanks of another background", 80, 10, true, Cell{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellArena arena;
    Row row(100, &arena);
    if (c.widened) {
      row = Row(90, &arena);
      row.reset(red_bg);
    }
    for (Cell& cell : row.cells_mut(Column(0), Column(c.written))) cell.c = U'x';
    if (c.widened) row.grow(100);
    // Cut the occupied count back as a reset line with fewer cells written would have it.
    row.reset(row[Column(99)].bg == red_bg.bg ? red_bg : Cell{});
    if (c.occupied > 0) row.cells_mut(Column(0), Column(c.occupied));
    const std::size_t allocated = row.allocated_cells();
    ASSERT_GE(allocated, c.written);

    Row expected = row;
    expected.reset(c.tmpl);
    row.recycle(c.tmpl);
    EXPECT_EQ(row, expected);
    EXPECT_EQ(row.allocated_cells(), c.keeps ? allocated : 0u);
  }
}

// The same row with every cell in memory, changed as a row with no unstored cells changes: what a row
// that stores only a prefix of its cells must read back as.
struct FullRow {
  std::vector<Cell> cells;
  std::size_t occ = 0;

  void reset(const Cell& tmpl) {
    if (cells.back().bg != tmpl.bg) occ = cells.size();
    for (std::size_t i = 0; i < occ; ++i) cells[i].reset(tmpl);
    occ = 0;
  }
  Cell& write(std::size_t column) {
    occ = std::max(occ, column + 1);
    return cells[column];
  }
  std::optional<std::vector<Cell>> shrink(std::size_t columns) {
    if (cells.size() <= columns) return std::nullopt;
    std::vector<Cell> tail(cells.begin() + static_cast<std::ptrdiff_t>(columns), cells.end());
    cells.resize(columns);
    occ = std::min(occ, columns);
    while (!tail.empty() && tail.back().is_empty()) tail.pop_back();
    if (tail.empty()) return std::nullopt;
    return tail;
  }
  std::vector<Cell> front_split_off(std::size_t count) {
    std::vector<Cell> front(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count));
    cells.erase(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count));
    occ = occ > count ? occ - count : 0;
    return front;
  }
};

void expect_reads_as(const Row& row, const FullRow& full, const std::string& trace) {
  ASSERT_EQ(row.len(), full.cells.size()) << trace;
  ASSERT_EQ(row.occ(), full.occ) << trace;
  const RowCells cells = row.cells();
  ASSERT_EQ(cells.size(), full.cells.size()) << trace;
  std::size_t index = 0;
  for (const Cell& cell : cells) {
    ASSERT_EQ(cell, full.cells[index]) << trace << " column " << index;
    ASSERT_EQ(row[Column(index)], full.cells[index]) << trace << " column " << index;
    ++index;
  }
  ASSERT_EQ(index, full.cells.size()) << trace;
  ASSERT_EQ(cells.back(), full.cells.back()) << trace;
  const std::size_t middle = full.cells.size() / 2;
  const RowCells rest = cells.subspan(middle);
  ASSERT_EQ(rest.size(), full.cells.size() - middle) << trace;
  for (std::size_t i = 0; i < rest.size(); ++i) ASSERT_EQ(rest[i], full.cells[middle + i]) << trace;
  // The occupied cells in memory, then blanks up to `occ`.
  const std::span<const Cell> occupied = row.occupied_cells();
  ASSERT_LE(occupied.size(), full.occ) << trace;
  for (std::size_t i = 0; i < full.occ; ++i) {
    if (i < occupied.size()) {
      ASSERT_EQ(occupied[i], full.cells[i]) << trace << " column " << i;
    } else {
      ASSERT_EQ(full.cells[i].c, U' ') << trace << " column " << i;
      ASSERT_EQ(full.cells[i].flags, CellFlags::None) << trace << " column " << i;
    }
  }
  ASSERT_EQ(row.is_clear(),
            std::all_of(full.cells.begin(), full.cells.end(), [](const Cell& c) { return c.is_empty(); }))
      << trace;
  ASSERT_EQ(row, Row::from_vec(full.cells, full.occ)) << trace;
  // The ASCII summary holds every character of the occupied cells (the spaces after the stored ones
  // aside, which a search counts by itself), whatever was written since it was last asked for.
  std::uint32_t characters = 0;
  for (std::size_t i = 0; i < full.occ; ++i) {
    if (full.cells[i].c < 0x80 && full.cells[i].c != U' ') characters |= std::uint32_t{1} << (full.cells[i].c % 32);
  }
  ASSERT_EQ(row.ascii_summary() & characters, characters) << trace << ": the ASCII summary misses a character";
  // A row a reset may drop unread holds no extra (it would leak), and its cells from `occ` on are
  // blanks of one background (else dropping them would change what they read as).
  if (row.plain()) {
    for (const Cell& cell : cells) ASSERT_FALSE(cell.extra) << trace << ": a plain row holds an extra";
    for (std::size_t i = full.occ; i < full.cells.size(); ++i) {
      Cell blank = full.cells.back();
      blank.reset(blank);
      ASSERT_EQ(full.cells[i], blank) << trace << ": a plain row has a non-blank cell beyond occ, column " << i;
    }
  }
}

void random_edits_read_like_a_full_row(CellArena* arena, std::size_t max_columns);

// Random edits (writes through every accessor, with and without extras, resets with changing
// backgrounds, widening, cutting, splitting, appending, copying, combining characters) applied to a row and to its fully stored counterpart read back the
// same through every accessor, for rows on the heap and rows whose cells come from an arena (narrow
// ones, and wide ones whose cells cross the arena's size classes and its pieces from the heap).
TEST(Row, RowStoringAPrefixReadsLikeAFullRow) {
  struct Case {
    bool in_arena;
    std::size_t max_columns;
  };
  const Case cases[] = {{false, 12}, {true, 12}, {true, 1100}};
  for (const Case& test_case : cases) {
    SCOPED_TRACE(testing::Message() << "arena " << test_case.in_arena << ", up to " << test_case.max_columns);
    CellArena arena;
    random_edits_read_like_a_full_row(test_case.in_arena ? &arena : nullptr, test_case.max_columns);
    if (HasFatalFailure()) return;
  }
}

void random_edits_read_like_a_full_row(CellArena* arena, std::size_t max_columns) {
  std::mt19937 random(38);
  const auto pick = [&random](std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
  };
  const Color backgrounds[] = {ColorSlot::Background, Color::indexed(4), ColorSlot::Red};
  // Wide rows take fewer runs: each step reads every cell back.
  const int runs = max_columns > 100 ? 40 : 400;
  for (int run = 0; run < runs; ++run) {
    const std::size_t columns = 1 + pick(max_columns);
    Row row(columns, arena);
    FullRow full{std::vector<Cell>(columns), 0};
    std::string trace = "columns " + std::to_string(columns);
    for (int step = 0; step < 40; ++step) {
      const std::size_t len = full.cells.size();
      const char32_t c = U'a' + static_cast<char32_t>(pick(26));
      const Color bg = backgrounds[pick(3)];
      // A written cell with an extra (an underline colour) or without.
      Cell written;
      written.c = c;
      written.bg = bg;
      if (pick(2) == 0) written.set_underline_color(ColorSlot::Red);
      switch (pick(18)) {
        case 0: {
          Cell tmpl;
          tmpl.bg = bg;
          row.reset(tmpl);
          full.reset(tmpl);
          trace += ", reset";
          break;
        }
        case 1: {
          const std::size_t column = pick(len);
          Cell& cell = row.cell_mut(Column(column));
          cell.c = c;
          cell.bg = bg;
          full.write(column) = cell;
          trace += ", write " + std::to_string(column);
          break;
        }
        case 2: {
          const std::size_t start = pick(len + 1);
          const std::size_t end = start + pick(len - start + 1);
          for (Cell& cell : row.cells_mut(Column(start), Column(end))) cell.c = c;
          for (std::size_t i = start; i < end; ++i) full.cells[i].c = c;
          full.occ = std::max(full.occ, end);
          trace += ", write " + std::to_string(start) + ".." + std::to_string(end);
          break;
        }
        case 3:
          row.writable_last().flags |= CellFlags::WRAPLINE;
          full.write(len - 1).flags |= CellFlags::WRAPLINE;
          full.occ = len;
          trace += ", wrap";
          break;
        case 4: {
          const std::size_t next = len + pick(6);
          row.grow(next);
          if (full.cells.size() < next) full.cells.resize(next);
          trace += ", grow " + std::to_string(next);
          break;
        }
        case 5: {
          const std::size_t next = 1 + pick(len);
          ASSERT_EQ(row.shrink(next), full.shrink(next)) << trace << ", shrink " << next;
          trace += ", shrink " + std::to_string(next);
          break;
        }
        case 6: {
          if (len < 2) break;
          const std::size_t count = pick(len);
          ASSERT_EQ(row.front_split_off(count), full.front_split_off(count)) << trace;
          trace += ", split " + std::to_string(count);
          break;
        }
        case 7: {
          std::vector<Cell> cells(1 + pick(3));
          for (Cell& cell : cells) cell.c = c;
          row.append(cells);
          full.cells.insert(full.cells.end(), cells.begin(), cells.end());
          full.occ += cells.size();
          trace += ", append " + std::to_string(cells.size());
          break;
        }
        case 8: {
          Cell tmpl;
          tmpl.bg = bg;
          const std::size_t start = pick(len + 1);
          row.blank_from(Column(start), tmpl);
          for (std::size_t i = start; i < len; ++i) full.cells[i].reset(tmpl);
          full.occ = len;
          trace += ", blank from " + std::to_string(start);
          break;
        }
        case 9: {
          std::vector<Cell> cells(1 + pick(3));
          for (Cell& cell : cells) cell.bg = bg;
          row.append_front(cells);
          full.cells.insert(full.cells.begin(), cells.begin(), cells.end());
          full.occ += cells.size();
          trace += ", prepend " + std::to_string(cells.size());
          break;
        }
        case 10: {
          // A copy (on the heap) assigned back: the row keeps its own memory and the copy its own.
          const Row copy = row;
          ASSERT_EQ(copy, row) << trace;
          row = copy;
          trace += ", copy";
          break;
        }
        case 11: {
          // Whether or not the row gives its memory back, it reads as a reset row.
          Cell tmpl;
          tmpl.bg = bg;
          row.recycle(tmpl);
          full.reset(tmpl);
          trace += ", recycle";
          break;
        }
        case 12: {
          // A writer that states it adds no extra.
          const std::size_t column = pick(len);
          Cell& cell = row.cell_mut(Column(column), false);
          cell.c = c;
          full.write(column).c = c;
          trace += ", write without extra " + std::to_string(column);
          break;
        }
        case 13: {
          const std::size_t start = pick(len + 1);
          const std::size_t end = start + pick(len - start + 1);
          for (Cell& cell : row.cells_mut(Column(start), Column(end), false)) cell.flags |= CellFlags::BOLD;
          for (std::size_t i = start; i < end; ++i) full.cells[i].flags |= CellFlags::BOLD;
          full.occ = std::max(full.occ, end);
          trace += ", embolden without extra " + std::to_string(start) + ".." + std::to_string(end);
          break;
        }
        case 14: {
          // Whole cells written over the stored ones and built in the raw memory after them.
          const std::size_t start = pick(len + 1);
          const std::size_t end = start + pick(len - start + 1);
          const Row::CellsToOverwrite cells = row.overwrite_cells(Column(start), Column(end), bool(written.extra));
          ASSERT_EQ(cells.stored.size() + cells.raw.size(), end - start) << trace;
          for (Cell& cell : cells.stored) cell = written;
          for (Cell& cell : cells.raw) ::new (&cell) Cell(written);
          // Half of the time the writer hands the summary back with the character it wrote.
          if (pick(2) == 0) row.keep_ascii_summary(cells.kept_summary | Row::ascii_summary_bit(written.c));
          for (std::size_t i = start; i < end; ++i) full.cells[i] = written;
          full.occ = std::max(full.occ, end);
          trace += ", overwrite " + std::to_string(start) + ".." + std::to_string(end) +
                   (written.extra ? " with extra" : "");
          break;
        }
        case 15: {
          const std::size_t start = pick(len + 1);
          const std::size_t end = start + pick(len - start + 1);
          for (Cell& cell : row.cells_mut(Column(start), Column(end))) cell = written;
          for (std::size_t i = start; i < end; ++i) full.cells[i] = written;
          full.occ = std::max(full.occ, end);
          trace += ", write cells " + std::to_string(start) + ".." + std::to_string(end) +
                   (written.extra ? " with extra" : "");
          break;
        }
        case 16:
          row.writable_last() = written;
          full.write(len - 1) = written;
          full.occ = len;
          trace += std::string(", write last") + (written.extra ? " with extra" : "");
          break;
        default: {
          // A combining character: the cell gets an extra, shared by the model's copy of the cell.
          const std::size_t column = pick(len);
          Cell& cell = row.cell_mut(Column(column));
          cell.writable_extra().zerowidth.push(U'\u0301');
          full.write(column) = cell;
          trace += ", combine " + std::to_string(column);
          break;
        }
      }
      expect_reads_as(row, full, trace);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
