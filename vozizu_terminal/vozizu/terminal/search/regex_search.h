#pragma once
// Regular-expression search over the grid: the compiled search, the walk that feeds cells into an
// automaton, and the match iterator over a region. See regex_walk.cpp for the walk's rules.
//
// A search never copies text out of the grid: it walks cells and feeds their characters, as UTF-8
// bytes, into lazily built DFAs. A rightward search finds where a match ends with `right_fdfa`
// (forward pattern, reading right) and then where it starts with `right_rdfa` (reversed pattern,
// reading left from that end, anchored, longest); a leftward search mirrors this with `left_fdfa`
// and `left_rdfa`.
//
// Only the UI thread searches, with the terminal locked. The automata's caches are mutable state
// of a `RegexSearch`: a search needs it writable and it must not be shared between threads.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vozizu/regex/regex.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/search/match.h"

namespace vozizu::terminal {

class Term;

// The log target of the search's records.
inline constexpr std::string_view kSearchLogTarget = "vozizu_terminal::term::search";

// One lazy automaton with the way it walks the cells. With `match_all` it reports every match and
// the walk keeps the longest; such a walk is anchored at its start point, the others are unanchored.
struct LazyDfa {
  regex::LazyDfa dfa;
  Direction direction;
  bool match_all;

  // Compiles `pattern` (reversed for a leftward walk) with the engine's limits.
  static regex::BuildResult<LazyDfa> build(std::string_view pattern, bool case_insensitive, Direction direction,
                                           bool match_all);
};

struct RegexSearch {
  // Compiles the four automata; smart case: case-insensitive unless the pattern holds an uppercase
  // character. The first build error is returned.
  static regex::BuildResult<RegexSearch> create(std::string_view pattern);

  LazyDfa left_fdfa;   // reads left from the origin: where a match starts
  LazyDfa left_rdfa;   // reads right from that start: where the match ends
  LazyDfa right_rdfa;  // reads left from a match end: where the match starts
  LazyDfa right_fdfa;  // reads right from the origin: where a match ends
};

// Printed forms for debug output (a hint's compiled regex shows its search). Stable: the same
// search prints the same text on every platform; the caches' part changes as they are used.
// "LazyDfa { dfa: Dfa { pattern: "a+", .. }, cache: Cache { states: 1, .. }, direction: Right,
// match_all: true }" and "RegexSearch { left_fdfa: LazyDfa { .. }, left_rdfa: .., right_rdfa: ..,
// right_fdfa: .. }".
std::string to_string(const LazyDfa& dfa);
std::string to_string(const RegexSearch& search);

// The next match of `regex` from `origin` in `direction`, searched from the start of the origin's
// wrapped run once around the grid, or over `max_lines` lines past it when that is less than the
// grid. A match counts from its start (`side` Left) or its end (Right); matches inside the
// origin's run before the origin (in the search direction) are passed over, and when every match
// is, the first one found wins (the search wrapped around). Used by the search bar and vi mode.
std::optional<Match> search_from(const Term& term, RegexSearch& regex, Point origin, Direction direction, Side side,
                                 std::optional<std::size_t> max_lines);

// Walks from `start` to `end` (inclusive, wrapping around the grid) in `dfa`'s direction and returns
// the cell where the first match ends in walk order, or none. When the automaton gives up, logs a
// warning and returns none.
std::optional<Point> regex_search_walk(const Term& term, Point start, Point end, LazyDfa& dfa);

// The matches of a region in one direction, each once, in walk order.
class RegexIter {
 public:
  RegexIter(Point start, Point end, Direction direction, const Term& term, RegexSearch& regex)
      : point_(start), end_(end), regex_(&regex), term_(&term), direction_(direction) {}

  std::optional<Match> next();

 private:
  // The match whose first cell in walk order lies at or after the current point.
  std::optional<Match> next_match();

  Point point_;
  Point end_;
  RegexSearch* regex_;
  const Term* term_;
  Direction direction_;
  bool done_ = false;
};

// A rightward iterator over the viewport widened to whole wrapped lines (at most 100 lines beyond
// each edge), with the viewport's first and last line.
struct ViewportIter {
  RegexIter iter;
  Line viewport_start;
  Line viewport_end;
};
ViewportIter regex_iter_over_viewport(const Term& term, RegexSearch& regex);

// The first match of the widened viewport that contains `point`; with `post_process`, the hint
// clean-up (`HintPostProcessor`) runs over it and the piece that contains `point` is the result.
std::optional<Match> visible_regex_matches(const Term& term, Point point, RegexSearch& regex, bool post_process);

// The clean-up of hint matches: unbalanced closing brackets and trailing punctuation are cut off.
// Yields the cleaned pieces of a region one after another.
class HintPostProcessor {
 public:
  // `region` is a raw match; the first piece is that match cleaned up.
  HintPostProcessor(const Term& term, RegexSearch& regex, Match region);

  // The next cleaned piece, or none.
  std::optional<Match> next();

 private:
  // The match cleaned up; when nothing of it is left, the next cleaned match after it in the region.
  std::optional<Match> trim_match_end(Match match);
  // The next raw match from `from` to the region end.
  std::optional<Match> find_from(Point from);

  const Term* term_;
  RegexSearch* regex_;
  Point region_end_;
  std::optional<Match> pending_;  // the raw match the first call cleans up
  std::optional<Point> resume_;   // where the search for the next piece begins
};

}  // namespace vozizu::terminal

template <>
struct fmt::formatter<vozizu::terminal::RegexSearch> : fmt::formatter<std::string> {
  auto format(const vozizu::terminal::RegexSearch& search, format_context& ctx) const {
    return fmt::formatter<std::string>::format(vozizu::terminal::to_string(search), ctx);
  }
};
