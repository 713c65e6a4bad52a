// The text of a 10000-line selection, as copying it to the clipboard needs it.
//
// The grid is 120 columns by 50 lines with a full history of 10000 lines, every line holding 80
// characters of text (a mix of ASCII words, a wide character, a combining mark and a tab every few
// lines) and every fifth line soft-wrapping into the next. The selection runs from the first cell of
// the history to the last cell of the screen. Reported: bytes of text produced per second.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "support/null_listener.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/selection/selection_text.h"
#include "vozizu/terminal/term/term.h"

namespace {

using namespace vozizu::terminal;

constexpr std::size_t kColumns = 120;
constexpr std::size_t kLines = 50;
constexpr std::size_t kHistory = 10000;

using vozizu::terminal::testing::NullListener;

// Writes one line of text on the bottom line; `n` varies the content.
void write_bottom_line(Grid& grid, std::size_t n) {
  const Line bottom = grid.bottommost_line();
  const std::u32string words = U"lorem ipsum dolor sit amet, consectetur adipiscing elit sed do eiusmod tempor inc";
  for (std::size_t i = 0; i < words.size(); ++i) grid.cell_mut(Point(bottom, Column(i))).c = words[i];
  if (n % 7 == 0) {
    Cell& wide = grid.cell_mut(Point(bottom, Column(10)));
    wide.c = U'\u4e2d';
    wide.flags |= CellFlags::WIDE_CHAR;
    grid.cell_mut(Point(bottom, Column(11))).flags |= CellFlags::WIDE_CHAR_SPACER;
  }
  if (n % 11 == 0) grid.cell_mut(Point(bottom, Column(3))).writable_extra().zerowidth.push(U'\u0301');
  if (n % 13 == 0) grid.cell_mut(Point(bottom, Column(17))).c = U'\t';
  if (n % 5 == 0) grid.cell_mut(Point(bottom, Column(kColumns - 1))).flags |= CellFlags::WRAPLINE;
}

std::unique_ptr<Term> filled_term() {
  TermOptions options;
  options.scrolling_history = kHistory;
  auto term = std::make_unique<Term>(TermSize{kColumns, kLines}, options, std::make_shared<NullListener>());
  const LineRange screen{Line(0), Line(static_cast<std::int32_t>(kLines))};
  for (std::size_t n = 0; n < kHistory + kLines; ++n) {
    TermTestPeer::grid(*term).scroll_up(screen, 1);
    write_bottom_line(TermTestPeer::grid(*term), n);
  }
  return term;
}

void select_everything(Term& term, SelectionKind kind) {
  const Grid& grid = term.grid();
  Selection selection(kind, Point(grid.topmost_line(), Column(0)), Side::Left);
  selection.update(Point(grid.bottommost_line(), grid.last_column()), Side::Right);
  term.set_selection(selection);
}

void BM_SelectionToString(benchmark::State& state) {
  static const std::unique_ptr<Term> term = filled_term();
  const auto kind = static_cast<SelectionKind>(state.range(0));
  select_everything(*term, kind);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::optional<std::string> text = selection_to_string(*term);
    bytes += text->size();
    benchmark::DoNotOptimize(text->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["lines"] = static_cast<double>(term->grid().total_lines());
}
BENCHMARK(BM_SelectionToString)
    ->ArgName("kind")
    ->Arg(static_cast<int>(SelectionKind::Simple))
    ->Arg(static_cast<int>(SelectionKind::Block))
    ->Arg(static_cast<int>(SelectionKind::Lines))
    ->Unit(benchmark::kMillisecond);

}  // namespace
