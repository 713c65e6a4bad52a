// Writing a terminal's grid as the JSON document of the reference-test dump (`--ref-test` at exit and
// vozizu-replay --grid): the whole grid in its normalised form (every history row up to the limit,
// unwritten ones as blank rows), into one string (BM_GridDumpJson) and in pieces through one reused
// buffer, as the dump writes its file (BM_GridDumpJsonPieces). Bytes per second count the JSON written;
// the string's fresh memory is part of the first figure (in a VM a first write to a page can cost as
// much as writing its JSON).
//
// The terminal has the default 10000-line history, filled past its limit through the escape parser
// with a deterministic mix of output: plain ASCII lines of 0 to 99 characters, lines with 256-colour,
// direct-colour and bold/underlined runs, CJK text, combining marks and an occasional hyperlink.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/null_listener.h"
#include "vozizu/terminal/dump/json.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"

namespace {

using vozizu::terminal::EscapeProcessor;
using vozizu::terminal::Term;
using vozizu::terminal::TermOptions;
using vozizu::terminal::TermSize;
using vozizu::terminal::testing::NullListener;

constexpr std::size_t kHistory = 10000;

// Lines of output until the history has turned over once (about 1.2 history's worth).
std::string make_output(std::size_t lines) {
  std::string out;
  std::uint32_t state = 2024;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (std::size_t line = 0; line < lines; ++line) {
    const std::uint32_t kind = next() % 16;
    const std::size_t length = next() % 100;
    if (kind < 9) {
      for (std::size_t i = 0; i < length; ++i) out += static_cast<char>(0x20 + next() % 95);
    } else if (kind < 13) {
      for (std::size_t i = 0; i < length; i += 8) {
        switch (next() % 4) {
          case 0: out += "\x1b[38;5;" + std::to_string(next() % 256) + 'm'; break;
          case 1:
            out += "\x1b[48;2;" + std::to_string(next() % 256) + ";20;" + std::to_string(next() % 256) + 'm';
            break;
          case 2: out += "\x1b[1;4m"; break;
          default: out += "\x1b[m"; break;
        }
        out += "word" + std::to_string(next() % 1000) + ' ';
      }
      out += "\x1b[m";
    } else if (kind < 15) {
      for (std::size_t i = 0; i < length / 2; ++i) out += (i % 7 == 3) ? "e\xcc\x81" : "\xe6\xbc\xa2";
    } else {
      out += "\x1b]8;id=" + std::to_string(line) + ";https://example.com/" + std::to_string(line) +
             "\x1b\\link\x1b]8;;\x1b\\ text";
    }
    out += "\r\n";
  }
  return out;
}

// A terminal of the benchmark's size (columns, lines) with its history filled.
std::unique_ptr<Term> filled_terminal(const benchmark::State& state) {
  const TermSize size{static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1))};
  TermOptions options;
  options.scrolling_history = kHistory;
  auto term = std::make_unique<Term>(size, options, std::make_shared<NullListener>());
  EscapeProcessor processor;
  const std::string output = make_output(kHistory * 6 / 5);
  processor.advance(*term, std::span(reinterpret_cast<const std::uint8_t*>(output.data()), output.size()));
  return term;
}

void BM_GridDumpJson(benchmark::State& state) {
  const std::unique_ptr<Term> term = filled_terminal(state);

  std::size_t written = 0;
  for (auto _ : state) {
    const std::string json = vozizu::terminal::dump::dump_json(term->grid());
    written += json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(written));
  state.counters["json_bytes"] = static_cast<double>(written) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GridDumpJson)
    ->ArgNames({"columns", "lines"})
    ->Args({80, 24})
    ->Args({200, 50})
    ->Unit(benchmark::kMillisecond);

void BM_GridDumpJsonPieces(benchmark::State& state) {
  const std::unique_ptr<Term> term = filled_terminal(state);

  std::size_t written = 0;
  for (auto _ : state) {
    vozizu::terminal::dump::write_dump_json(term->grid(), [&written](std::string_view piece) {
      written += piece.size();
      benchmark::DoNotOptimize(piece.data());
      return true;
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(written));
}
BENCHMARK(BM_GridDumpJsonPieces)
    ->ArgNames({"columns", "lines"})
    ->Args({80, 24})
    ->Args({200, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace
