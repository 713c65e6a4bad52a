// Hint matching over a full 200x50 viewport of URL-dense text: every line holds several URLs between
// words, some of them wrapped into the next line, with 1000 lines of the same text in the history.
//
// Reported: the time of one pass of the default URL hint's visible matches (regex compiled before the
// timing; post-processing on, as the default hint has it), of the same without post-processing, of the
// hint selection update (hyperlinks, regex, sorting and labels), and of the mouse lookup at one cell.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "support/null_listener.h"
#include "vozizu/hints/hint_match.h"
#include "vozizu/hints/hint_state.h"
#include "vozizu/terminal/term/term.h"

namespace {

using namespace vozizu;

constexpr std::size_t kColumns = 200;
constexpr std::size_t kLines = 50;

std::unique_ptr<terminal::Term> url_screen() {
  terminal::TermOptions options;
  options.scrolling_history = 1000;
  auto term = std::make_unique<terminal::Term>(terminal::TermSize{kColumns, kLines}, options,
                                               std::make_shared<terminal::testing::NullListener>());
  const std::u32string pieces[] = {
      U"see https://example.com/docs/page?id=42&lang=en ",
      U"(mirror: http://mirror.example.org/pub/releases/v1.2.3/archive.tar.gz). ",
      U"mail mailto:someone@example.org or ",
      U"git://git.example.net/project.git, ",
      U"word ",
  };
  // Text without line ends: the terminal wraps it, so URLs run across line ends.
  std::size_t cells = 0;
  for (std::size_t i = 0; cells < kColumns * (kLines + 1000); ++i) {
    for (const char32_t c : pieces[i % std::size(pieces)]) term->input(c);
    cells += pieces[i % std::size(pieces)].size();
  }
  return term;
}

const terminal::Term& shared_screen() {
  static const std::unique_ptr<terminal::Term> term = url_screen();
  return *term;
}

void BM_VisibleUrlMatches(benchmark::State& state) {
  const terminal::Term& term = shared_screen();
  const config::HintPtr hint = config::default_url_hint();
  if (state.range(0) == 0) std::const_pointer_cast<config::Hint>(hint)->post_processing = false;
  std::vector<terminal::Match> matches;
  hints::visible_hint_matches(term, *hint, matches);  // compiles the regex
  for (auto _ : state) {
    matches.clear();
    hints::visible_hint_matches(term, *hint, matches);
    benchmark::DoNotOptimize(matches.data());
  }
  state.counters["matches"] = static_cast<double>(matches.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kColumns * kLines));
}
BENCHMARK(BM_VisibleUrlMatches)->Arg(1)->Arg(0)->ArgName("post_processing")->Unit(benchmark::kMicrosecond);

void BM_HintSelectionUpdate(benchmark::State& state) {
  const terminal::Term& term = shared_screen();
  hints::HintState selection{std::string(config::kDefaultHintsAlphabet)};
  const config::HintPtr hint = config::default_url_hint();
  selection.start(hint);
  selection.update_matches(term);
  for (auto _ : state) {
    selection.update_matches(term);
    benchmark::DoNotOptimize(selection.labels().data());
  }
  state.counters["matches"] = static_cast<double>(selection.matches().size());
}
BENCHMARK(BM_HintSelectionUpdate)->Unit(benchmark::kMicrosecond);

void BM_MouseHintMatch(benchmark::State& state) {
  const terminal::Term& term = shared_screen();
  const config::HintsConfig config;
  const terminal::Point point(terminal::Line(25), terminal::Column(100));
  hints::mouse_hint_match(term, config, point, {});
  for (auto _ : state) {
    benchmark::DoNotOptimize(hints::mouse_hint_match(term, config, point, {}));
  }
}
BENCHMARK(BM_MouseHintMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
