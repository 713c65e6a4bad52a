// Cell memory held by the history, from the rows' arena's own accounting (`Storage::arena_bytes`):
// after printing N lines into a terminal with the default 10000-line history (bytes per history line,
// next to the bytes of the cells written per line), and after the history is cleared (`ESC[3J`) or the
// terminal reset (`ESC c`). The time is that of printing the lines and clearing; the counters are the
// figures.
//
// The output is lines of 0 to 99 printable ASCII characters (those past 80 columns wrap), as in the
// input benchmark.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/null_listener.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"

namespace {

using vozizu::terminal::EscapeProcessor;
using vozizu::terminal::Term;
using vozizu::terminal::TermOptions;
using vozizu::terminal::TermSize;
using vozizu::terminal::testing::NullListener;

constexpr std::size_t kHistory = 10000;
constexpr std::size_t kCellBytes = 24;

struct Output {
  std::string bytes;
  std::size_t printed = 0;  // printable characters
};

Output make_output(std::size_t lines) {
  Output output;
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t length = next() % 100;
    for (std::size_t i = 0; i < length; ++i) output.bytes += static_cast<char>(0x20 + next() % 95);
    output.printed += length;
    output.bytes += "\r\n";
  }
  return output;
}

void feed(Term& term, EscapeProcessor& processor, std::string_view bytes) {
  processor.advance(term, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// range(0): lines printed; range(1): 0 clears the history with ESC[3J, 1 resets the terminal.
void BM_HistoryMemory(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const Output output = make_output(lines);
  const char* const clear = state.range(1) == 0 ? "\x1b[3J" : "\x1b\x63";  // ESC [ 3 J, or ESC c
  double held_per_line = 0;
  double held_after_clear = 0;
  for (auto _ : state) {
    TermOptions options;
    options.scrolling_history = kHistory;
    Term term(TermSize{80, 24}, options, std::make_shared<NullListener>());
    EscapeProcessor processor;
    feed(term, processor, output.bytes);
    const std::size_t history = term.grid().history_size();
    held_per_line = static_cast<double>(term.grid().raw().arena_bytes()) / static_cast<double>(history);
    feed(term, processor, clear);
    held_after_clear = static_cast<double>(term.grid().raw().arena_bytes());
  }
  state.counters["held_bytes_per_history_line"] = held_per_line;
  state.counters["written_cell_bytes_per_line"] =
      static_cast<double>(output.printed * kCellBytes) / static_cast<double>(lines);
  state.counters["held_bytes_after_clear"] = held_after_clear;
}
BENCHMARK(BM_HistoryMemory)
    ->ArgNames({"lines", "reset"})
    ->Args({2000, 0})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
