// Building one frame's renderable content for a full 200x50 screen of coloured text.
//
// The screen holds words in rotating SGR colours (palette, bright, direct colour, bold, inverse),
// so nearly every cell is drawn and takes the full colour path; "search" adds a regex whose matches
// are highlighted and "selection" a selection across the middle of the screen. Cells per second
// count every cell of the viewport walked, drawn or not: the figure sets how much of a frame's
// budget the content costs while the terminal is locked.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/null_listener.h"
#include "vozizu/display/renderable_content.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/term/term.h"

namespace {

using namespace vozizu;

constexpr std::size_t kColumns = 200;
constexpr std::size_t kLines = 50;

std::string coloured_screen() {
  static const char* const kStyles[] = {"31", "1;32", "38;5;208", "38;2;120;180;240", "7;34", "2;35", "93;44", "4;36"};
  static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "error:", "warning", "main.cpp", "42"};
  std::string out;
  std::size_t word = 0;
  for (std::size_t line = 0; line < kLines; ++line) {
    std::size_t column = 0;
    while (column + 10 < kColumns) {
      const std::string text = kWords[word % 8];
      out += "\x1b[";
      out += kStyles[(word * 3 + line) % 8];
      out += "m" + text + "\x1b[m ";
      column += text.size() + 1;
      ++word;
    }
    if (line + 1 < kLines) out += "\r\n";
  }
  return out;
}

struct Frame {
  Frame()
      : term(terminal::TermSize{kColumns, kLines}, terminal::TermOptions{},
             std::make_shared<terminal::testing::NullListener>()),
        colors(config.colors) {
    term.is_focused = true;
    const std::string bytes = coloured_screen();
    terminal::EscapeProcessor processor;
    processor.advance(term, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  config::UiConfig config;
  terminal::Term term;
  ColorList colors;
};

void run(benchmark::State& state, bool with_search, bool with_selection) {
  Frame frame;
  auto regex = terminal::RegexSearch::create("error|warning");
  if (with_selection) {
    terminal::Selection selection(terminal::SelectionKind::Simple,
                                  terminal::Point(terminal::Line(10), terminal::Column(5)), terminal::Side::Left);
    selection.update(terminal::Point(terminal::Line(40), terminal::Column(100)), terminal::Side::Right);
    frame.term.set_selection(selection);
  }
  display::FrameInputs inputs;
  inputs.config = &frame.config;
  inputs.colors = &frame.colors;
  inputs.columns = kColumns;
  if (with_search) inputs.search_regex = &regex.value();

  std::vector<display::RenderableCell> cells;
  cells.reserve(kColumns * kLines);
  for (auto _ : state) {
    cells.clear();
    display::RenderableContent content(frame.term, inputs);
    content.collect(cells);
    benchmark::DoNotOptimize(cells.data());
    benchmark::DoNotOptimize(content.cursor());
  }
  state.counters["drawn"] = static_cast<double>(cells.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kColumns * kLines));
}

void BM_RenderableContent(benchmark::State& state) { run(state, false, false); }
void BM_RenderableContentSearch(benchmark::State& state) { run(state, true, false); }
void BM_RenderableContentSelection(benchmark::State& state) { run(state, false, true); }

BENCHMARK(BM_RenderableContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderableContentSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderableContentSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
