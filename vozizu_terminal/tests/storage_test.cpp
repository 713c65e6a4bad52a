#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "vozizu/terminal/grid/storage.h"

namespace vozizu::terminal {
namespace {

constexpr char32_t kTagBase = 1000;

// A storage of `size` one-cell rows (all in use) and `visible` screen lines, each row tagged with its
// physical index, the ring starting at `zero`.
Storage tagged_storage(std::size_t size, std::size_t visible, std::size_t zero) {
  Storage storage = Storage::with_capacity(visible, 1);
  std::vector<Row> rows;
  for (std::size_t i = 0; i < size; ++i) {
    Row row(1);
    row.cell_mut(Column(0)).c = kTagBase + static_cast<char32_t>(i);
    rows.push_back(std::move(row));
  }
  storage.replace_inner(std::move(rows));
  storage.rotate(static_cast<std::int64_t>(zero));
  return storage;
}

std::size_t physical_of(const Storage& storage, Line line) {
  return static_cast<std::size_t>(storage.row(line)[Column(0)].c - kTagBase);
}

TEST(Storage, RingAddressing) {
  struct Case {
    std::size_t size, visible, zero;
    std::int32_t line;
    std::size_t physical;
  };
  const Case cases[] = {
      {30, 24, 25, 0, 18}, {30, 24, 25, 23, 25}, {30, 24, 25, -5, 23}, {30, 24, 25, -6, 24},
      {30, 24, 0, 0, 23},  {30, 24, 0, 23, 0},   {30, 24, 0, -6, 29},  {30, 24, 29, 23, 29},
      {30, 24, 29, 22, 0}, {24, 24, 5, 0, 4},    {24, 24, 5, 23, 5},   {24, 24, 5, 19, 9},
  };
  for (const Case& c : cases) {
    const Storage storage = tagged_storage(c.size, c.visible, c.zero);
    EXPECT_EQ(physical_of(storage, Line(c.line)), c.physical)
        << "size " << c.size << " zero " << c.zero << " line " << c.line;
  }
}

TEST(Storage, RotateIsModuloThePhysicalSize) {
  struct Case {
    std::size_t zero;
    std::int64_t count;
    std::size_t expected;
  };
  const Case cases[] = {{0, -1, 29}, {29, 1, 0}, {5, -7, 28}, {5, 30, 5}, {5, -30, 5}, {25, 10, 5}};
  for (const Case& c : cases) {
    Storage storage = tagged_storage(30, 24, c.zero);
    storage.rotate(c.count);
    EXPECT_EQ(storage.zero(), c.expected) << c.zero << " " << c.count;
  }
}

TEST(Storage, SwapExchangesRows) {
  Storage storage = tagged_storage(30, 24, 25);
  storage.swap(Line(0), Line(-5));
  EXPECT_EQ(physical_of(storage, Line(0)), 23u);
  EXPECT_EQ(physical_of(storage, Line(-5)), 18u);
}

TEST(Storage, InitializeGrowsByAtLeastTheCacheSize) {
  struct Case {
    std::size_t size, len, additional;
    std::size_t size_after;
    std::size_t room = 0;
  };
  const Case cases[] = {
      {24, 24, 3, 1024},     // full: grows by 1000
      {24, 24, 1500, 1524},  // full: grows by the request when it exceeds 1000
      {24, 24, 0, 24},       // nothing requested
      {1024, 25, 3, 1024},   // spare rows cover it
      {1024, 1024, 1, 2024},
      // With room for more rows to come the ring grows by half its size, but not beyond the room.
      {24, 24, 1, 1024, 50000},
      {4000, 4000, 1, 6000, 50000},
      {4000, 4000, 1, 5000, 200},
      {4000, 4000, 1, 5400, 1399},
      {4000, 4000, 3000, 7000, 50000},
  };
  for (const Case& c : cases) {
    Storage storage = Storage::with_capacity(24, 80);
    if (c.len > 24) storage.initialize(c.len - 24, 80);
    ASSERT_EQ(storage.physical_rows().size(), c.size);
    ASSERT_EQ(storage.len(), c.len);
    storage.initialize(c.additional, 80, c.room);
    EXPECT_EQ(storage.physical_rows().size(), c.size_after) << c.size << "+" << c.additional;
    EXPECT_EQ(storage.len(), c.len + c.additional);
    EXPECT_EQ(storage.physical_rows().back().len(), 80u);
  }
}

TEST(Storage, GrowthRezeroesFirstAndKeepsEveryLine) {
  Storage storage = tagged_storage(30, 24, 25);
  std::vector<std::size_t> before;
  for (Line line(-6); line < Line(24); ++line) before.push_back(physical_of(storage, line));

  storage.initialize(2, 1);
  EXPECT_EQ(storage.zero(), 0u);
  EXPECT_EQ(storage.physical_rows().size(), 1030u);
  EXPECT_EQ(storage.len(), 32u);
  std::vector<std::size_t> after;
  for (Line line(-6); line < Line(24); ++line) after.push_back(physical_of(storage, line));
  EXPECT_EQ(after, before);
  // The two new rows in use are the oldest history lines, fresh default rows.
  EXPECT_EQ(storage.row(Line(-7))[Column(0)].c, U' ');
  EXPECT_EQ(storage.row(Line(-8))[Column(0)].c, U' ');
}

TEST(Storage, ShrinkLinesFreesOnlyBeyondTheCache) {
  Storage storage = Storage::with_capacity(24, 10);
  storage.initialize(10, 10);  // 1024 rows, 34 in use
  storage.shrink_lines(10);
  EXPECT_EQ(storage.len(), 24u);
  EXPECT_EQ(storage.physical_rows().size(), 1024u);  // exactly 1000 spare rows are kept

  storage.initialize(1500, 10);  // full? no: 1000 spare rows, 1500 requested -> grows by 1500
  EXPECT_EQ(storage.physical_rows().size(), 2524u);
  storage.shrink_lines(1);  // 1001 spare rows: truncated to the rows in use
  EXPECT_EQ(storage.len(), 1523u);
  EXPECT_EQ(storage.physical_rows().size(), 1523u);
}

TEST(Storage, RezeroAndTruncateKeepLines) {
  Storage storage = tagged_storage(30, 24, 7);
  storage.shrink_lines(2);  // the two oldest history lines leave
  const std::size_t top = physical_of(storage, Line(0));
  const std::size_t bottom = physical_of(storage, Line(23));
  const std::size_t oldest = physical_of(storage, Line(-4));
  storage.truncate();
  EXPECT_EQ(storage.zero(), 0u);
  EXPECT_EQ(storage.physical_rows().size(), 28u);
  EXPECT_EQ(physical_of(storage, Line(0)), top);
  EXPECT_EQ(physical_of(storage, Line(23)), bottom);
  EXPECT_EQ(physical_of(storage, Line(-4)), oldest);
}

TEST(Storage, TakeAllAndReplaceInnerRoundTrip) {
  Storage storage = tagged_storage(30, 24, 25);
  storage.shrink_lines(1);
  std::vector<std::size_t> expected;
  for (Line line(23); line >= Line(-5); --line) expected.push_back(physical_of(storage, line));

  std::vector<Row> rows = storage.take_all();
  EXPECT_EQ(storage.len(), 0u);
  EXPECT_TRUE(storage.physical_rows().empty());
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][Column(0)].c - kTagBase, expected[i]) << i;

  storage.replace_inner(std::move(rows));
  EXPECT_EQ(storage.len(), 29u);
  EXPECT_EQ(storage.zero(), 0u);
  EXPECT_EQ(physical_of(storage, Line(23)), expected.front());
  EXPECT_EQ(physical_of(storage, Line(-5)), expected.back());
}

TEST(Storage, VisibleLinesGrowAndShrink) {
  Storage storage = Storage::with_capacity(24, 7);
  storage.grow_visible_lines(30);
  EXPECT_EQ(storage.visible_lines(), 30u);
  EXPECT_EQ(storage.len(), 30u);
  EXPECT_EQ(storage.row(Line(0)).len(), 7u);
  EXPECT_EQ(storage.history_size(), 0u);

  storage.shrink_visible_lines(10);
  EXPECT_EQ(storage.visible_lines(), 10u);
  EXPECT_EQ(storage.len(), 10u);
}

// A storage whose rows hold written cells, from its arena.
Storage written_storage(std::size_t lines, std::size_t history, char32_t c) {
  Storage storage = Storage::with_capacity(lines, 100);
  storage.initialize(history, 100);
  for (Line line(-static_cast<std::int32_t>(history)); line < Line(static_cast<std::int32_t>(lines)); ++line) {
    for (Cell& cell : storage.row_mut(line).cells_mut(Column(0), Column(1 + (line.value & 63)))) cell.c = c;
  }
  return storage;
}

// Copies and moves keep every row's cells readable for as long as the storage holding the row lives
// (under AddressSanitizer a row left pointing into a dropped arena fails here).
TEST(Storage, CopiesAndMovesKeepRowsWithTheirCells) {
  std::optional<Storage> original(written_storage(24, 500, U'o'));
  EXPECT_GT(original->arena_bytes(), 0u);
  Storage copy = *original;
  original.reset();
  for (Line line(-500); line < Line(24); ++line) {
    ASSERT_EQ(copy.row(line)[Column(0)].c, U'o') << line.value;
    copy.row_mut(line).cell_mut(Column(0)).c = U'c';
  }
  EXPECT_GT(copy.arena_bytes(), 0u);

  // Moving over a storage with rows of its own drops those rows before their arena.
  Storage target = written_storage(24, 300, U't');
  target = std::move(copy);
  EXPECT_EQ(target.row(Line(-500))[Column(0)].c, U'c');
  // Copy-assigning over it too, and the rows copied out of it on their own.
  Storage other = written_storage(10, 10, U'x');
  const Row row_copy = other.row(Line(-3));
  target = other;
  other = written_storage(5, 0, U'y');
  EXPECT_EQ(target.row(Line(-10))[Column(0)].c, U'x');
  EXPECT_EQ(row_copy[Column(0)].c, U'x');
  EXPECT_EQ(target.history_size(), 10u);
}

}  // namespace
}  // namespace vozizu::terminal
