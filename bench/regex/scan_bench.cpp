// Forward scan throughput of the lazy DFA over a 10 MB log-like text, line by line as the
// terminal's search walks it (end of input and a restart at every line end, a restart after every
// match), byte by byte (`next`), in bulk (`run`) and in bulk passing over the lines that hold none of
// the pattern's required bytes (as the search passes over wrapped lines), next to RE2, PCRE2 (JIT)
// and std::regex_search finding every match of the same pattern in the same text.

#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "support/pcre2_jit.h"
#include "vozizu/regex/lazy_dfa.h"

namespace {

using vozizu::regex::LazyDfa;

// Each benchmark takes a pattern index (0 to 3, also the index into kNames for its label) and
// scans one generated corpus, built on first use and shared by all six benchmarks. The three
// lazy-DFA scans get their automaton from build_dfa and differ only in how bytes reach it: one
// `next` per byte, `run` over stretches that stop at a newline, or `run` over whole lines after a
// memchr for the line end and an optional filter on required bytes. Each of them restarts from the
// start state after a match, a dead state or a line end. The three reference engines compile the
// same pattern once, outside the timed loop, and walk the whole text as one string.
constexpr std::size_t kTextSize = std::size_t{10} << 20;

// Built on the first call and kept for the process, so only the first benchmark's set-up pays for
// it. Words are picked by (i * 7 + i / 3) % 19, so i = 0, 1 and 3 pick entries 0, 7 and 3, and a
// newline replaces the space once a line passes 70 columns.
const std::string& text() {
  static const std::string corpus = [] {
    static const char* const words[] = {"build",       "the",
                                        "-Wall",       "src/term/grid.cpp:123:",
                                        "warning:",    "unused",
                                        "variable",    "x",
                                        "0x7ffd",      "ok",
                                        "drwxr-xr-x",  "2024-01-01",
                                        "see",         "https://example.org/docs/page?id=42",
                                        "mail",        "me@example.org",
                                        "caf\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87",
                                        "(done)"};
    std::string out;
    std::size_t column = 0;
    // Stops at the first word that brings the size to kTextSize or past it, so the corpus ends up
    // slightly longer than 10 MiB.
    for (std::size_t i = 0; out.size() < kTextSize; ++i) {
      const std::string word = words[(i * 7 + i / 3) % std::size(words)];
      out += word;
      column += word.size() + 1;
      if (column > 70) {
        out += '\n';
        column = 0;
      } else {
        out += ' ';
      }
    }
    return out;
  }();
  return corpus;
}

// The class also excludes bytes given raw, and the middle piece contains a NUL, which is why it is
// built with an explicit length of 7.
std::string url_pattern() {
  std::string pattern =
      "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)[^";
  pattern += std::string("\0-\x1f\x7f-\xc2\x9f", 7);
  pattern += "<>\"\\s{-}\\^\xe2\x9f\xa8\xe2\x9f\xa9`\\\\]+";
  return pattern;
}

struct Pattern {
  std::string ours;
  std::string std_regex;  // the same language in ECMAScript syntax, as far as bytes allow
};

// Index 3 is the word-boundary pattern. Any other index (2 among the registered ones) falls
// through to the URL pattern, whose std::regex form leaves out the class's non-ASCII bytes.
Pattern pattern_for(int which) {
  switch (which) {
    case 0: return {"unused", "unused"};
    case 1: return {"\\w+@\\w+\\.[a-z]{2,}", "\\w+@\\w+\\.[a-z]{2,}"};
    case 3: return {"\\b\\w+\\.cpp\\b", "\\b\\w+\\.cpp\\b"};
    default:
      return {url_pattern(),
              "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)"
              "[^\\x00-\\x1f\\x7f<>\"\\s{-}\\^`\\\\]+"};
  }
}

// Indexed by range(0), so the order must follow pattern_for's cases.
const char* const kNames[] = {"literal", "class_heavy", "url_hint", "word_boundary"};

// The automaton of the benchmark's pattern (its range(0)); none, with the benchmark skipped, when the
// pattern does not build.
std::optional<LazyDfa> build_dfa(benchmark::State& state) {
  const Pattern pattern = pattern_for(static_cast<int>(state.range(0)));
  auto built = LazyDfa::build(pattern.ours, vozizu::regex::DfaOptions{});
  if (!built) {
    state.SkipWithError(built.error().to_string().c_str());
    return std::nullopt;
  }
  return std::move(built).value();
}

// The per-byte baseline. A newline feeds the end-of-input transition, so a match that needs the
// line's end (a trailing \b, say) is still counted before the restart. Inside a line, a match or a
// dead state also restarts from the start state.
void BM_LazyDfaScan(benchmark::State& state) {
  std::optional<LazyDfa> built = build_dfa(state);
  if (!built) return;
  LazyDfa& dfa = *built;
  const std::string& input = text();
  std::size_t matches = 0;
  for (auto _ : state) {
    dfa.reset_search_counters();
    // Fetched once per round and reused for every restart.
    const LazyDfa::State start = *dfa.start(false);
    LazyDfa::State s = start;
    for (char c : input) {
      if (c == '\n') {
        matches += dfa.is_match(*dfa.next_eoi(s)) ? 1 : 0;
        s = start;
        continue;
      }
      s = *dfa.next(s, static_cast<std::uint8_t>(c));
      if (dfa.is_match(s)) {
        ++matches;
        s = start;
      } else if (dfa.is_dead(s)) {
        s = start;
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The same scan through `run`: a line's bytes in one loop, stopping at a match or a dead state.
void BM_LazyDfaRun(benchmark::State& state) {
  std::optional<LazyDfa> built = build_dfa(state);
  if (!built) return;
  LazyDfa& dfa = *built;
  const std::string& input = text();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  std::size_t matches = 0;
  for (auto _ : state) {
    dfa.reset_search_counters();
    const LazyDfa::State start = *dfa.start(false);
    LazyDfa::State s = start;
    std::size_t at = 0;
    while (at < input.size()) {
      const std::uint8_t* from = bytes + at;
      // The callback turns a newline into -1, and the stretch ends there. `fed` is how many bytes
      // were consumed, and `s` comes back holding the state reached.
      const std::size_t fed =
          *dfa.run(s, input.size() - at, [from](std::size_t i) { return from[i] == '\n' ? -1 : int{from[i]}; });
      at += fed;
      // Only a stretch that consumed bytes is checked for a match or a dead state. Any other stop
      // is treated as a newline or the end of the text.
      if (fed > 0 && (dfa.is_match(s) || dfa.is_dead(s))) {
        matches += dfa.is_match(s) ? 1 : 0;
        s = start;
        continue;
      }
      if (at == input.size()) break;
      matches += dfa.is_match(*dfa.next_eoi(s)) ? 1 : 0;  // the line end
      s = start;
      // Steps over the newline itself, which `run` did not consume.
      ++at;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The same bulk scan with the lines that hold none of the pattern's required bytes passed over, as
// the terminal's search passes over wrapped lines (for automata that cannot give up).
void BM_LazyDfaRunSkippingLines(benchmark::State& state) {
  std::optional<LazyDfa> built = build_dfa(state);
  if (!built) return;
  LazyDfa& dfa = *built;
  const vozizu::regex::RequiredBytes& required = dfa.required_bytes();
  // Lines are passed over only when the pattern has required bytes and the automaton never gives
  // up. Otherwise every line is scanned, as in BM_LazyDfaRun.
  const bool skipping = required.any() && dfa.never_gives_up();
  const std::string& input = text();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  std::size_t matches = 0;
  for (auto _ : state) {
    dfa.reset_search_counters();
    const LazyDfa::State start = *dfa.start(false);
    std::size_t at = 0;
    while (at < input.size()) {
      // A last line with no newline ends at the end of the text.
      const void* newline = std::memchr(bytes + at, '\n', input.size() - at);
      const std::size_t line_end = newline != nullptr
                                       ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(newline) - bytes)
                                       : input.size();
      if (skipping && !required.found_in(bytes + at, line_end - at)) {
        // Skips both the line and its newline without feeding the automaton any byte.
        at = line_end + 1;
        continue;
      }
      LazyDfa::State s = start;
      while (at < line_end) {
        const std::uint8_t* from = bytes + at;
        // No -1 here: the stretch is bounded by line_end, so the newline is never fed.
        const std::size_t fed = *dfa.run(s, line_end - at, [from](std::size_t i) { return int{from[i]}; });
        at += fed;
        if (fed > 0 && (dfa.is_match(s) || dfa.is_dead(s))) {
          matches += dfa.is_match(s) ? 1 : 0;
          s = start;
        }
      }
      // The end-of-input step counts a match that completes only at the line's end.
      if (at == line_end) matches += dfa.is_match(*dfa.next_eoi(s)) ? 1 : 0;
      // On a last line without a newline, this moves past the text's size and ends the loop.
      at = line_end + 1;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Re2Search(benchmark::State& state) {
  const Pattern pattern = pattern_for(static_cast<int>(state.range(0)));
  RE2::Options options;
  // Caps RE2's memory for this pattern at 64 MiB (64 << 20 bytes).
  options.set_max_mem(std::int64_t{64} << 20);
  const RE2 regex(pattern.ours, options);
  if (!regex.ok()) {
    state.SkipWithError(regex.error().c_str());
    return;
  }
  const std::string& input = text();
  std::size_t matches = 0;
  for (auto _ : state) {
    re2::StringPiece rest(input);
    re2::StringPiece found;
    // Unanchored search over what is left of the text. `found` receives the whole match, through a
    // single submatch slot.
    while (regex.Match(rest, 0, rest.size(), RE2::UNANCHORED, &found, 1)) {
      ++matches;
      // `end` is the match's end as an offset into `rest`. Advancing by at least 1 keeps an empty
      // match at `rest`'s start (end 0) from being found again forever.
      const std::size_t end = static_cast<std::size_t>(found.data() + found.size() - rest.data());
      rest.remove_prefix(std::max<std::size_t>(end, 1));
      if (rest.empty()) break;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Pcre2JitSearch(benchmark::State& state) {
  const Pattern pattern = pattern_for(static_cast<int>(state.range(0)));
  vozizu::bench::Pcre2Jit regex(pattern.ours, false);
  const std::string& input = text();
  std::size_t matches = 0;
  for (auto _ : state) {
    std::size_t at = 0;
    while (const auto found = regex.find(input, at)) {
      ++matches;
      // An empty match resumes one byte later: a zero-length match at offset 5 continues from 6.
      // Stepping past the text's size ends the search.
      at = found->second > found->first ? found->second : found->second + 1;
      if (at > input.size()) break;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_StdRegexSearch(benchmark::State& state) {
  const Pattern pattern = pattern_for(static_cast<int>(state.range(0)));
  const std::regex regex(pattern.std_regex);
  const std::string& input = text();
  std::size_t matches = 0;
  for (auto _ : state) {
    // sregex_iterator steps past empty matches on its own, so no offset handling is needed here.
    for (auto it = std::sregex_iterator(input.begin(), input.end(), regex); it != std::sregex_iterator(); ++it) {
      ++matches;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// DenseRange(0, 3) runs each benchmark with pattern indices 0, 1, 2 and 3.
BENCHMARK(BM_LazyDfaScan)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyDfaRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyDfaRunSkippingLines)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Re2Search)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcre2JitSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// std::regex gets a minimum of 2 seconds of measurement per pattern.
BENCHMARK(BM_StdRegexSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
