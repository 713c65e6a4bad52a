// Line feeds at the bottom of a 200x50 grid, and the memory a grid with a long history costs.
//
// A line feed at the bottom of the screen scrolls the whole screen up by one line: the ring of rows
// rotates and the recycled bottom row is reset. Its cost must not depend on how much history there is,
// so the steady-state benchmark runs with the history full at several sizes (the "history" argument)
// and with 0 or 80 written cells per line (the "written" argument: what the recycled row's reset has
// to clear). The fill benchmark measures the phase in which the history grows up to its limit, which
// also pays for allocating the new rows.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/grid/row.h"
#include "vozizu/terminal/term/cell.h"

namespace {

using vozizu::terminal::Cell;
using vozizu::terminal::Column;
using vozizu::terminal::Grid;
using vozizu::terminal::Line;
using vozizu::terminal::LineRange;
using vozizu::terminal::Row;

constexpr std::size_t kLines = 50;
constexpr std::size_t kColumns = 200;
constexpr LineRange kScreen{Line(0), Line(static_cast<std::int32_t>(kLines))};
constexpr Line kBottom(static_cast<std::int32_t>(kLines) - 1);

// Writes `count` cells at the start of the bottom line, as printing a line of output does.
void write_bottom_line(Grid& grid, std::size_t count, char32_t c) {
  if (count == 0) return;
  for (Cell& cell : grid.row_mut(kBottom).cells_mut(Column(0), Column(count))) cell.c = c;
}

// A grid whose history is full: every further line feed drops its oldest line.
Grid grid_at_history_limit(std::size_t limit, std::size_t written) {
  Grid grid(kLines, kColumns, limit);
  for (std::size_t i = 0; i < limit + kLines; ++i) {
    write_bottom_line(grid, written, U'a' + static_cast<char32_t>(i % 26));
    grid.scroll_up(kScreen, 1);
  }
  return grid;
}

void BM_LineFeedAtBottom(benchmark::State& state) {
  const auto history = static_cast<std::size_t>(state.range(0));
  const auto written = static_cast<std::size_t>(state.range(1));
  Grid grid = grid_at_history_limit(history, written);
  char32_t c = U'a';
  for (auto _ : state) {
    write_bottom_line(grid, written, c);
    grid.scroll_up(kScreen, 1);
    c = c == U'z' ? U'a' : c + 1;
  }
  benchmark::DoNotOptimize(grid[kBottom][Column(0)]);
  if (grid.history_size() != history) state.SkipWithError("history size changed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineFeedAtBottom)->ArgNames({"history", "written"})->ArgsProduct({{0, 1000, 10000, 100000}, {0, 80}});

// The memory traffic alone: the same rows as the grid above holds, each cleared and written again in
// ring order with no grid around them. With 100000 history lines the recycled row is always cold (the
// rows span about 460 MiB), so this is the floor a line feed at that history size cannot beat.
void BM_RecycleRowsWithoutGrid(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0)) + kLines;
  const auto written = static_cast<std::size_t>(state.range(1));
  std::vector<Row> ring;
  ring.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    ring.emplace_back(kColumns);
    for (Cell& cell : ring.back().cells_mut(Column(0), Column(written))) cell.c = U'a';
  }
  const Cell blank;
  std::size_t next = 0;
  for (auto _ : state) {
    Row& row = ring[next];
    row.reset(blank);
    for (Cell& cell : row.cells_mut(Column(0), Column(written))) cell.c = U'b';
    next = next == 0 ? rows - 1 : next - 1;
  }
  benchmark::DoNotOptimize(ring[next][Column(0)]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecycleRowsWithoutGrid)->ArgNames({"history", "written"})->ArgsProduct({{0, 100000}, {0, 80}});

// Filling an empty history of 100000 lines: ns per line feed, growth of the ring included.
void BM_LineFeedFillingHistory(benchmark::State& state) {
  const auto line_feeds = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    Grid grid(kLines, kColumns, 100000);
    for (std::size_t i = 0; i < line_feeds; ++i) {
      write_bottom_line(grid, 80, U'x');
      grid.scroll_up(kScreen, 1);
    }
    benchmark::DoNotOptimize(grid.history_size());
    state.PauseTiming();
    {
      Grid discarded = std::move(grid);  // freeing the rows is not part of the line feeds
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(line_feeds));
  // Seconds per line feed (printed with an SI prefix: "150n" is 150 ns).
  state.counters["per_line_feed"] =
      benchmark::Counter(static_cast<double>(state.iterations() * static_cast<std::int64_t>(line_feeds)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineFeedFillingHistory)->ArgName("line_feeds")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Memory of a 200x50 grid with 100000 lines of history, per cell in use: the cells the rows hold in
// memory, row headers and the ring's spare rows. "arena_MiB" is the cell memory the grid took from the
// system for them (its arena's blocks).
void BM_MemoryPerCell(benchmark::State& state) {
  const Grid grid = grid_at_history_limit(100000, 80);
  for (auto _ : state) benchmark::DoNotOptimize(grid.total_lines());
  std::size_t bytes = sizeof(Grid);
  for (const auto& row : grid.raw().physical_rows()) bytes += sizeof(row) + row.allocated_cells() * sizeof(Cell);
  const double cells = static_cast<double>(grid.total_lines() * grid.columns());
  state.counters["sizeof_cell"] = static_cast<double>(sizeof(Cell));
  state.counters["bytes_per_cell"] = static_cast<double>(bytes) / cells;
  state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["arena_MiB"] = static_cast<double>(grid.raw().arena_bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MemoryPerCell)->Iterations(1);

}  // namespace
