// How far the resident set grows while a peer floods the terminal with hyperlinks that have no id:
// an OSC 8 with a 4 KiB URI before every character it prints, into an 80x24 terminal with the default
// 10,000-line history (so every cell printed stays). range(0) is the MiB of output fed, range(1)
// whether every link repeats one URI (0) or has a URI of its own (1).
//
// Reported: the growth of the resident set in MiB and per MB fed, and how many cells carry a link at
// the end (the links past the terminal's budget are printed as plain text).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "support/null_listener.h"
#include "support/resident_memory.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"

namespace {

using namespace vozizu;

constexpr std::size_t kColumns = 80;
constexpr std::size_t kLines = 24;
constexpr std::size_t kUriBytes = 4096;

// Output of `cells` cells, each "OSC 8 ; ; URI ST x". With `own_uris`, each URI starts with a number
// that `first` + the cell's index gives, so that no two cells of the whole flood share one.
void fill_chunk(std::string& chunk, std::size_t cells, bool own_uris, std::size_t first) {
  chunk.clear();
  std::string uri = "https://example.org/";
  uri.resize(kUriBytes, 'u');
  char number[24];
  for (std::size_t i = 0; i < cells; ++i) {
    if (own_uris) {
      const int length = std::snprintf(number, sizeof number, "%020zu", first + i);
      uri.replace(20, static_cast<std::size_t>(length), number, static_cast<std::size_t>(length));
    }
    chunk += "\x1b]8;;";
    chunk += uri;
    chunk += "\x1b\\x";
  }
}

std::size_t linked_cells(const terminal::Term& term) {
  const terminal::Grid& grid = term.grid();
  std::size_t linked = 0;
  for (terminal::Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    for (std::size_t column = 0; column < grid.columns(); ++column) {
      const terminal::Cell& cell = grid[terminal::Point(line, terminal::Column(column))];
      if (cell.extra && cell.extra->hyperlink) ++linked;
    }
  }
  return linked;
}

void BM_IdlessHyperlinkFloodMemory(benchmark::State& state) {
  const std::size_t fed_bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const bool own_uris = state.range(1) != 0;
  constexpr std::size_t kCellsPerChunk = 256;  // about 1 MiB of output
  for (auto _ : state) {
    terminal::TermOptions options;  // the default history of 10,000 lines
    auto term = std::make_unique<terminal::Term>(terminal::TermSize{kColumns, kLines}, options,
                                                 std::make_shared<terminal::testing::NullListener>());
    terminal::EscapeProcessor processor;
    std::string chunk;
    fill_chunk(chunk, kCellsPerChunk, own_uris, 0);
    const std::size_t before = bench::resident_bytes();
    std::size_t fed = 0;
    for (std::size_t first = 0; fed < fed_bytes; first += kCellsPerChunk) {
      fill_chunk(chunk, kCellsPerChunk, own_uris, first);
      processor.advance(*term, std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()));
      fed += chunk.size();
    }
    const double growth = static_cast<double>(bench::resident_bytes() - before);
    state.counters["rss_growth_MiB"] = growth / (1 << 20);
    state.counters["rss_bytes_per_fed_MB"] = growth / (static_cast<double>(fed) / 1e6);
    state.counters["linked_cells"] = static_cast<double>(linked_cells(*term));
  }
}
BENCHMARK(BM_IdlessHyperlinkFloodMemory)
    ->ArgNames({"fed_MiB", "own_uris"})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
