// Hint matching over a full 200x50 viewport of URL-dense text: every line holds several URLs between
// words, some of them wrapped into the next line, with 1000 lines of the same text in the history.
//
// Reported: the time of one pass of the default URL hint's visible matches (regex compiled before the
// timing; post-processing on, as the default hint has it), of the same without post-processing, of the
// hint selection update (hyperlinks, regex, sorting and labels), and of the mouse lookup at one cell.
//
// Hyperlink floods (a peer repeating one OSC 8 link with the same id around every piece of text):
//   BM_MouseOverFloodedLink: the mouse lookup (what every mouse move over the text runs) on a 200x50
//     screen whose 10,000-line history is full of one such link with a 4,000-byte URI.
//   BM_HyperlinkFloodMemory: how far the resident set grows while 2,000 lines of such a link with a
//     URI of 4,000 bytes (range 4000) or 1 MiB (range 1048576) are parsed into that terminal.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <span>

#include "support/null_listener.h"
#include "support/resident_memory.h"
#include "vozizu/hints/hint_match.h"
#include "vozizu/hints/hint_state.h"
#include "vozizu/terminal/escape/processor.h"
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

// Feeds `lines` lines, each a full line of text inside one OSC 8 link (same id every time).
void feed_link_flood(terminal::Term& term, std::size_t uri_bytes, std::size_t lines) {
  terminal::EscapeProcessor processor;
  const std::string uri = "https://example.org/" + std::string(uri_bytes - 20, 'u');
  // A full line of text each time: the lines wrap, so the link's cells form one run through the history.
  const std::string line = "\x1b]8;id=flood;" + uri + "\x1b\\" + std::string(kColumns, 'x') + "\x1b]8;;\x1b\\";
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  for (std::size_t i = 0; i < lines; ++i) processor.advance(term, bytes);
}

std::unique_ptr<terminal::Term> flooded_terminal(std::size_t history) {
  terminal::TermOptions options;
  options.scrolling_history = history;
  return std::make_unique<terminal::Term>(terminal::TermSize{kColumns, kLines}, options,
                                          std::make_shared<terminal::testing::NullListener>());
}

void BM_MouseOverFloodedLink(benchmark::State& state) {
  static const std::unique_ptr<terminal::Term> term = [] {
    auto flooded = flooded_terminal(10'000);
    feed_link_flood(*flooded, 4000, 10'000 + kLines);
    return flooded;
  }();
  const config::HintsConfig config;  // the default URL hint: hyperlinks and a URL regex
  const terminal::Point point(terminal::Line(25), terminal::Column(100));
  for (auto _ : state) {
    benchmark::DoNotOptimize(hints::mouse_hint_match(*term, config, point, {}));
  }
}
BENCHMARK(BM_MouseOverFloodedLink)->Unit(benchmark::kMillisecond);

void BM_HyperlinkFloodMemory(benchmark::State& state) {
  const auto uri_bytes = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    auto term = flooded_terminal(10'000);
    const std::size_t before = vozizu::bench::resident_bytes();
    feed_link_flood(*term, uri_bytes, 2000);
    state.counters["rss_growth_MiB"] = static_cast<double>(vozizu::bench::resident_bytes() - before) / (1 << 20);
  }
}
BENCHMARK(BM_HyperlinkFloodMemory)->Arg(4000)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
