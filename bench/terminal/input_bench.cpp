// Printing throughput: Term::input of printable ASCII lines, each ended by a carriage return and a line
// feed, into a terminal whose 10000-line history is already full (so every line feed also recycles
// the oldest history row). Bytes per second count the printed characters and the two control bytes.
//
// The corpus is deterministic: lines of 0 to 99 printable ASCII characters (with a share of full-width
// lines that wrap on 80 columns), like the output of a build or a log.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "support/null_listener.h"
#include "vozizu/terminal/term/execute.h"
#include "vozizu/terminal/term/term.h"

namespace {

using vozizu::terminal::Term;
using vozizu::terminal::TermOptions;
using vozizu::terminal::TermSize;

using vozizu::terminal::testing::NullListener;

constexpr std::size_t kHistory = 10000;

// About 1 MiB of text lines ending in "\r\n".
std::u32string make_corpus() {
  std::u32string corpus;
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  while (corpus.size() < (1u << 20)) {
    const std::size_t length = next() % 100;
    for (std::size_t i = 0; i < length; ++i) corpus += static_cast<char32_t>(0x20 + next() % 95);
    corpus += U"\r\n";
  }
  return corpus;
}

void feed(Term& term, const std::u32string& text) {
  for (const char32_t c : text) {
    if (c < 0x20) {
      vozizu::terminal::execute(term, static_cast<std::uint8_t>(c));
    } else {
      term.input(c);
    }
  }
}

void BM_InputAsciiLines(benchmark::State& state) {
  const TermSize size{static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1))};
  TermOptions options;
  options.scrolling_history = kHistory;
  Term term(size, options, std::make_shared<NullListener>());
  const std::u32string corpus = make_corpus();
  while (term.grid().history_size() < kHistory) feed(term, corpus);

  for (auto _ : state) feed(term, corpus);

  benchmark::DoNotOptimize(term.grid().cursor.point);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(corpus.size()));
}
BENCHMARK(BM_InputAsciiLines)
    ->ArgNames({"columns", "lines"})
    ->Args({80, 24})
    ->Args({200, 50})
    ->Unit(benchmark::kMillisecond);

// The same text printed without line ends: the cost of the printing path alone (every line wraps).
void BM_InputAsciiOnly(benchmark::State& state) {
  TermOptions options;
  options.scrolling_history = kHistory;
  Term term(TermSize{80, 24}, options, std::make_shared<NullListener>());
  std::u32string text = make_corpus();
  std::erase_if(text, [](char32_t c) { return c < 0x20; });
  while (term.grid().history_size() < kHistory) feed(term, text);

  for (auto _ : state) feed(term, text);

  benchmark::DoNotOptimize(term.grid().cursor.point);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_InputAsciiOnly)->Unit(benchmark::kMillisecond);

}  // namespace
