// Regex search over a long history with no match: `Term::search_from` for a literal and for the
// default URL hint pattern, against the same patterns run over the grid's text extracted into one
// string (RE2, PCRE2 with its JIT, std::regex, and the engine's reference PikeVM), and the cost of only
// reading the cells.
//
// The grid is 80 columns by 24 lines with 100000 lines of history, every line holding 72 characters
// of prose and every fifth line soft-wrapping into the next. Nothing matches, so every search reads
// the whole grid once (the first time: rows remember what they hold, see BM_SearchFromAfterOutput and
// BM_SearchFromAfterPrintedOutput).
// Reported: time per search and cells (or bytes) per second. The extraction of the text for the
// comparison runs is not timed.

#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <string>

#include "support/null_listener.h"
#include "support/pcre2_jit.h"
#include "support/term_test_peer.h"
#include "vozizu/regex/pattern.h"
#include "vozizu/regex/pike_vm.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/selection/selection_text.h"
#include "vozizu/terminal/term/term.h"

namespace {

using namespace vozizu::terminal;

constexpr std::size_t kColumns = 80;
constexpr std::size_t kLines = 24;
constexpr std::size_t kHistory = 100000;

using vozizu::terminal::testing::NullListener;

std::unique_ptr<Term> filled_term() {
  TermOptions options;
  options.scrolling_history = kHistory;
  auto term = std::make_unique<Term>(TermSize{kColumns, kLines}, options, std::make_shared<NullListener>());
  const LineRange screen{Line(0), Line(static_cast<std::int32_t>(kLines))};
  const std::u32string words = U"lorem ipsum dolor sit amet, consectetur adipiscing elit sed do eiusmod te";
  for (std::size_t n = 0; n < kHistory + kLines; ++n) {
    Grid& grid = TermTestPeer::grid(*term);
    grid.scroll_up(screen, 1);
    const Line bottom = grid.bottommost_line();
    for (std::size_t i = 0; i < words.size(); ++i) {
      grid.cell_mut(Point(bottom, Column(i))).c = words[(i + n) % words.size()];
    }
    if (n % 5 == 0) grid.cell_mut(Point(bottom, Column(kColumns - 1))).flags |= CellFlags::WRAPLINE;
  }
  return term;
}

const Term& shared_term() {
  static const std::unique_ptr<Term> term = filled_term();
  return *term;
}

const std::string& extracted_text() {
  static const std::string text = [] {
    const Term& term = shared_term();
    const Grid& grid = term.grid();
    return bounds_to_string(term, Point(grid.topmost_line(), Column(0)),
                            Point(grid.bottommost_line(), grid.last_column()));
  }();
  return text;
}

// The default URL hint pattern, with its control characters as themselves.
std::string url_pattern() {
  std::string pattern =
      "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)[^";
  pattern += std::string("\0-\x1f\x7f-\xc2\x9f", 8);
  pattern += "<>\"\\s{-}\\^\u27e8\u27e9`\\\\]+";
  return pattern;
}

// std::regex works on bytes: the ASCII part of the same class.
const char* const kStdUrlPattern =
    "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)"
    "[^\\x00-\\x1f\\x7f<>\"\\s{-}\\^`\\\\]+";

std::string pattern_for(int which) { return which == 0 ? std::string("xylophone") : url_pattern(); }

void BM_SearchFrom(benchmark::State& state) {
  const Term& term = shared_term();
  RegexSearch regex = std::move(RegexSearch::create(pattern_for(static_cast<int>(state.range(0))))).value();
  const Point origin(term.grid().bottommost_line(), Column(0));
  for (auto _ : state) {
    const std::optional<Match> match = search_from(term, regex, origin, Direction::Right, Side::Left, std::nullopt);
    if (match) state.SkipWithError("unexpected match");
  }
  const auto cells = static_cast<double>(term.grid().total_lines() * kColumns);
  state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchFrom)->ArgName("url")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same search on a grid whose lines were all written since the last search by writers that forget
// which ASCII characters a row holds (rows remember it once a search has read them; printing keeps it,
// see BM_SearchFromAfterPrintedOutput): the search reads every cell. Forgetting is not timed.
void BM_SearchFromAfterOutput(benchmark::State& state) {
  static const std::unique_ptr<Term> term = filled_term();
  Grid& grid = TermTestPeer::grid(*term);
  RegexSearch regex = std::move(RegexSearch::create(pattern_for(static_cast<int>(state.range(0))))).value();
  const Point origin(grid.bottommost_line(), Column(0));
  for (auto _ : state) {
    state.PauseTiming();
    for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
      grid.row_mut(line).cells_mut(Column(0), Column(0), false);  // hands out no cell, forgets the summary
    }
    state.ResumeTiming();
    const std::optional<Match> match = search_from(*term, regex, origin, Direction::Right, Side::Left, std::nullopt);
    if (match) state.SkipWithError("unexpected match");
  }
  const auto cells = static_cast<double>(grid.total_lines() * kColumns);
  state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchFromAfterOutput)->ArgName("url")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same search after the whole history was printed again through the parser, as a program's output
// reaches the terminal (the printing is not timed): rows printed onto keep what they hold known, so
// this is what the first search after new output costs.
void BM_SearchFromAfterPrintedOutput(benchmark::State& state) {
  static const std::unique_ptr<Term> term = filled_term();
  static EscapeProcessor processor;
  static const std::string output = [] {
    const std::string words = "lorem ipsum dolor sit amet, consectetur adipiscing elit sed do eiusmod te";
    std::string text;
    for (std::size_t n = 0; n < kHistory + kLines; ++n) {
      text += words.substr(n % words.size()) + words.substr(0, n % words.size());
      text += "\r\n";
    }
    return text;
  }();
  const Grid& grid = term->grid();
  RegexSearch regex = std::move(RegexSearch::create(pattern_for(static_cast<int>(state.range(0))))).value();
  for (auto _ : state) {
    state.PauseTiming();
    processor.advance(*term, std::span(reinterpret_cast<const std::uint8_t*>(output.data()), output.size()));
    state.ResumeTiming();
    const Point origin(grid.bottommost_line(), Column(0));
    const std::optional<Match> match = search_from(*term, regex, origin, Direction::Right, Side::Left, std::nullopt);
    if (match) state.SkipWithError("unexpected match");
  }
  const auto cells = static_cast<double>(grid.total_lines() * kColumns);
  state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchFromAfterPrintedOutput)->ArgName("url")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// RE2 as it searches text: UTF-8, case-insensitive as the search's smart case makes it here.
void BM_Re2OnExtractedText(benchmark::State& state) {
  const std::string& text = extracted_text();
  RE2::Options options;
  options.set_case_sensitive(false);
  options.set_max_mem(std::int64_t{64} << 20);
  const RE2 regex(pattern_for(static_cast<int>(state.range(0))), options);
  if (!regex.ok()) {
    state.SkipWithError(regex.error().c_str());
    return;
  }
  for (auto _ : state) {
    if (RE2::PartialMatch(text, regex)) state.SkipWithError("unexpected match");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Re2OnExtractedText)->ArgName("url")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Smart case as the search applies it: both patterns are lower case, so case-insensitive.
void BM_Pcre2JitOnExtractedText(benchmark::State& state) {
  const std::string& text = extracted_text();
  vozizu::bench::Pcre2Jit regex(pattern_for(static_cast<int>(state.range(0))), true);
  for (auto _ : state) {
    if (regex.find(text, 0)) state.SkipWithError("unexpected match");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Pcre2JitOnExtractedText)->ArgName("url")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StdRegexOnExtractedText(benchmark::State& state) {
  const std::string& text = extracted_text();
  const std::regex regex(state.range(0) == 0 ? "xylophone" : kStdUrlPattern);
  for (auto _ : state) {
    if (std::regex_search(text, regex)) state.SkipWithError("unexpected match");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StdRegexOnExtractedText)->ArgName("url")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PikeVmOnExtractedText(benchmark::State& state) {
  const std::string& text = extracted_text();
  vozizu::regex::PatternOptions options;
  options.case_insensitive = true;
  vozizu::regex::Nfa nfa =
      std::move(vozizu::regex::build_nfa(pattern_for(static_cast<int>(state.range(0))), options)).value();
  const vozizu::regex::testing::PikeVm vm(nfa);
  for (auto _ : state) {
    if (vm.find(text, 0, false)) state.SkipWithError("unexpected match");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PikeVmOnExtractedText)->ArgName("url")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of any walk over the cells: every occupied cell of the grid read once (its character
// and flags), line after line, with the walk's prefetch of the line four ahead (arg 4) or none.
void BM_ReadOccupiedCells(benchmark::State& state) {
  const Grid& grid = shared_term().grid();
  const auto ahead = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    std::size_t sum = 0;
    for (std::int32_t line = grid.topmost_line().value; line <= grid.bottommost_line().value; ++line) {
      if (ahead > 0 && line + ahead <= grid.bottommost_line().value) {
        const Row& next = grid[Line(line + ahead)];
        const char* const begin = reinterpret_cast<const char*>(next.occupied_cells().data());
        for (std::size_t offset = 0; offset < next.occupied_cells().size_bytes(); offset += 64)
          __builtin_prefetch(begin + offset);
      }
      const Row& row = grid[Line(line)];
      for (const Cell& cell : row.occupied_cells()) {
        sum += cell.c + static_cast<std::size_t>(cell.flags);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  const auto cells = static_cast<double>(grid.total_lines() * kColumns);
  state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadOccupiedCells)->ArgName("ahead")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
