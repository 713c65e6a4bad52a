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

// Lines like those of the whole-program comparison (bench/peers/corpora.py): ASCII words to a length of 0
// to 110 columns (past 100 columns they wrap), the same with half of the words coloured, or 0 to 55
// characters of which most are wide (CJK).
enum class LineKind { Ascii, Coloured, Wide };

std::string comparison_lines(LineKind kind, std::size_t lines) {
  const bool wide = kind == LineKind::Wide;
  static constexpr std::string_view kWords[] = {"the",    "of",    "and",      "build", "error", "warning", "file",
                                                "return", "value", "function", "0x1f",  "42",    "main.cpp"};
  std::string bytes;
  std::uint32_t state = wide ? 777u : 4242u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (std::size_t line = 0; line < lines; ++line) {
    if (wide) {
      const std::size_t count = next() % 56;
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = next() % 10 == 9 ? U' ' : 0x4E00 + next() % 0x5200;
        if (c < 0x80) {
          bytes += static_cast<char>(c);
        } else {
          bytes += static_cast<char>(0xE0 | (c >> 12));
          bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
    } else {
      const std::size_t target = next() % 111;
      std::size_t length = 0;
      while (length < target) {
        const std::string_view word = kWords[next() % std::size(kWords)];
        if (length > 0) bytes += ' ';
        if (kind == LineKind::Coloured && next() % 6 == 3) {
          bytes += "\x1b[4;48;5;" + std::to_string(next() % 256) + "m";
          bytes += word;
          bytes += "\x1b[24;49m";
        } else if (kind == LineKind::Coloured && next() % 6 < 3) {
          bytes += "\x1b[1;38;5;" + std::to_string(next() % 256) + "m";
          bytes += word;
          bytes += "\x1b[m";
        } else {
          bytes += word;
        }
        length += word.size() + 1;
      }
    }
    bytes += "\r\n";
  }
  return bytes;
}

// The memory the primary grid holds after output like the comparison's, in a 100x30 terminal with a
// 50000-line history (the built-in configuration's): range(0) is 0 for ASCII lines, 1 for wide ones, 2
// for ASCII lines, then coloured ones, then wide ones (the comparison's order). Enough lines are printed to fill the history
// three times over, so recycled rows dominate, as after a long `cat`. Per history line:
//   arena_bytes      the cell memory the arena took from the system
//   allocated_bytes  the cell memory the rows hold (their allocations)
//   occupied_bytes   the cells up to each row's last written one
//   row_bytes        the ring's row headers, spare rows included
void BM_HistoryMemoryAfterOutput(benchmark::State& state) {
  constexpr std::size_t kComparisonHistory = 50000;
  const std::size_t lines = 3 * kComparisonHistory;
  std::string output;
  if (state.range(0) != 1) output += comparison_lines(LineKind::Ascii, lines);
  if (state.range(0) == 2) output += comparison_lines(LineKind::Coloured, lines);
  if (state.range(0) != 0) output += comparison_lines(LineKind::Wide, lines);
  double arena = 0, allocated = 0, occupied = 0, rows = 0, history = 0;
  for (auto _ : state) {
    TermOptions options;
    options.scrolling_history = kComparisonHistory;
    Term term(TermSize{100, 30}, options, std::make_shared<NullListener>());
    EscapeProcessor processor;
    feed(term, processor, output);
    const auto& storage = term.grid().raw();
    history = static_cast<double>(storage.len());
    arena = static_cast<double>(storage.arena_bytes());
    allocated = occupied = 0;
    for (const auto& row : storage.physical_rows()) {
      allocated += static_cast<double>(row.allocated_cells() * kCellBytes);
      occupied += static_cast<double>(row.occ() * kCellBytes);
    }
    rows = static_cast<double>(storage.physical_rows().size() * sizeof(storage.physical_rows()[0]));
  }
  state.counters["arena_bytes"] = arena / history;
  state.counters["allocated_bytes"] = allocated / history;
  state.counters["occupied_bytes"] = occupied / history;
  state.counters["row_bytes"] = rows / history;
  state.counters["arena_MiB"] = arena / (1 << 20);
}
BENCHMARK(BM_HistoryMemoryAfterOutput)
    ->ArgName("lines")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
