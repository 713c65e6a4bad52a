// Resizing a terminal with a full history: 80 -> 81 -> 80 columns with 100000 lines of history, and
// the memory of a round trip to one column.
//
// A column change takes every row out of the ring, rewraps the soft-wrapped lines and installs the
// rebuilt list, so its cost grows with the history; a line change only moves the ring's start. Each
// iteration is one resize, alternating between 81 and 80 columns (the content reaches a steady state
// after the first round trip). The text mixes short lines, lines that fill the screen exactly and
// lines that wrap once or twice, as shell output does.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "support/null_listener.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/terminal/term/term.h"

namespace {

using vozizu::terminal::Term;
using vozizu::terminal::TermOptions;
using vozizu::terminal::TermSize;

using vozizu::terminal::testing::NullListener;

constexpr std::size_t kHistory = 100000;
constexpr TermSize kSize{80, 24};
constexpr TermSize kWider{81, 24};

// Prints lines of 0 to 199 characters until the history is full.
std::unique_ptr<Term> term_with_full_history() {
  TermOptions options;
  options.scrolling_history = kHistory;
  auto term = std::make_unique<Term>(kSize, options, std::make_shared<NullListener>());
  std::size_t line = 0;
  while (term->grid().history_size() < kHistory) {
    const std::size_t length = (line * 37) % 200;
    for (std::size_t i = 0; i < length; ++i) term->input(U'a' + static_cast<char32_t>((line + i) % 26));
    term->carriage_return();
    term->linefeed();
    ++line;
  }
  return term;
}

void BM_ResizeColumnsWithFullHistory(benchmark::State& state) {
  const std::unique_ptr<Term> term = term_with_full_history();
  bool wider = false;
  for (auto _ : state) {
    wider = !wider;
    term->resize(wider ? kWider : kSize);
  }
  benchmark::DoNotOptimize(term->grid().total_lines());
  state.counters["history_lines"] = static_cast<double>(term->grid().history_size());
}
BENCHMARK(BM_ResizeColumnsWithFullHistory)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The grid's cell memory and row headers.
double held_mib(const Term& term) {
  const auto& storage = term.grid().raw();
  const std::size_t bytes = storage.arena_bytes() + storage.physical_rows().size() * sizeof(vozizu::terminal::Row);
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Narrowing the window to one column with a full history, then widening it again: every line becomes a
// row per character, of which only the newest fit in the history. The counters give what the grid
// holds (cell memory taken from the system, which the grid keeps for reuse, and row headers) before,
// after narrowing and after widening back.
void BM_NarrowToOneColumnAndBackWithFullHistory(benchmark::State& state) {
  const std::unique_ptr<Term> term = term_with_full_history();
  const double before = held_mib(*term);
  double narrowed = 0;
  for (auto _ : state) {
    term->resize(TermSize{1, kSize.screen_lines});
    narrowed = held_mib(*term);
    term->resize(kSize);
  }
  state.counters["before_MiB"] = before;
  state.counters["narrowed_MiB"] = narrowed;
  state.counters["widened_MiB"] = held_mib(*term);
}
BENCHMARK(BM_NarrowToOneColumnAndBackWithFullHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

// For comparison: a line change with the same history moves no cells.
void BM_ResizeLinesWithFullHistory(benchmark::State& state) {
  const std::unique_ptr<Term> term = term_with_full_history();
  bool taller = false;
  for (auto _ : state) {
    taller = !taller;
    term->resize(TermSize{kSize.columns, taller ? kSize.screen_lines + 1 : kSize.screen_lines});
  }
  benchmark::DoNotOptimize(term->grid().total_lines());
}
BENCHMARK(BM_ResizeLinesWithFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
