// Bytes per second through the escape-sequence processor into a terminal with a 10000-line history:
// plain ASCII lines, lines with cursor addressing, and the same ASCII lines inside synchronized
// updates (held, scanned, then released).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "support/null_listener.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"

namespace {

using namespace vozizu::terminal;

using vozizu::terminal::testing::NullListener;

std::string ascii_lines(std::size_t bytes) {
  std::string text;
  // The line is 75 visible characters plus CR LF, 77 bytes, so it fits in 80 columns and never
  // wraps; the text overshoots `bytes` by less than one line.
  const std::string line = "the quick brown fox jumps over the lazy dog 0123456789 ~!@#$%^&*()_+{}|:<>?\r\n";
  while (text.size() < bytes) text += line;
  return text;
}

// Each piece moves the cursor to column 1 of a row and erases to the line's end; with no line
// feeds the screen never scrolls.
std::string addressed_lines(std::size_t bytes) {
  std::string text;
  int row = 1;
  while (text.size() < bytes) {
    text += "\x1b[" + std::to_string(row) + ";1H\x1b[Kline " + std::to_string(row) + " of the full-screen update";
    // The row cycles 1, 2, ..., 24, then back to 1.
    row = row % 24 + 1;
  }
  return text;
}

// Wraps each `update_bytes` slice in mode 2026 set and reset; slices may cut a line in two, and
// the last may be shorter. A 4 MiB body makes about 1024 updates at 4096 bytes and about 16 at 256
// KiB.
std::string synchronized(const std::string& body, std::size_t update_bytes) {
  std::string text;
  for (std::size_t begin = 0; begin < body.size(); begin += update_bytes) {
    text += "\x1b[?2026h" + body.substr(begin, update_bytes) + "\x1b[?2026l";
  }
  return text;
}

void feed(benchmark::State& state, const std::string& corpus) {
  TermOptions options;
  options.scrolling_history = 10000;
  // One terminal serves every iteration; with lines of 77 bytes a 4 MiB corpus holds about 54000
  // lines, far more than the 10000 history lines, so the history is full after the first pass.
  Term term(TermSize{80, 24}, options, std::make_shared<NullListener>());
  EscapeProcessor processor;
  const auto* data = reinterpret_cast<const std::uint8_t*>(corpus.data());
  constexpr std::size_t kSlice = 65536;
  for (auto _ : state) {
    for (std::size_t begin = 0; begin < corpus.size(); begin += kSlice) {
      // Feeds 64 KiB slices; the last slice holds only what remains.
      processor.advance(term, std::span(data + begin, std::min(kSlice, corpus.size() - begin)));
    }
  }
  // The count includes escape and marker bytes, not only visible text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
}

constexpr std::size_t kCorpusBytes = 4 * 1024 * 1024;

void BM_AsciiLines(benchmark::State& state) { feed(state, ascii_lines(kCorpusBytes)); }
void BM_CursorAddressing(benchmark::State& state) { feed(state, addressed_lines(kCorpusBytes)); }
void BM_SynchronizedAsciiLines(benchmark::State& state) {
  feed(state, synchronized(ascii_lines(kCorpusBytes), static_cast<std::size_t>(state.range(0))));
}

BENCHMARK(BM_AsciiLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorAddressing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchronizedAsciiLines)->Arg(4096)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
