// Differential test: the matches of `RegexIter` over a whole grid of random text equal those of the
// reference matcher run on the text of each wrapped run (logical line), in both directions.
//
// The reference semantics, per run (its characters in walk order, bytes of each character in walk
// order, as the automata read them): for a pattern that cannot match the empty string, successive
// leftmost-first matches; for one that can, at each character from the last match's end on, the
// longest non-empty match that starts there (the first position that has one wins). Leftward, the
// same runs over the reversed text with the reversed pattern.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "search/search_fixture.h"
#include "support/term_text.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/regex/pattern.h"
#include "vozizu/regex/pike_vm.h"
#include "vozizu/regex/utf8.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/search/walk_grid.h"

namespace vozizu::terminal {
namespace {

using regex::testing::PikeVm;
using testing::SearchFixture;

const char* const kAtoms[] = {"a",   "b",   "e",   " ", "\u4e2d", "\u00e9", ".", "[ab]",           "[^a]", "\\w", "\\W",
                              "\\s", "\\b", "\\B", "^", "$",      "\\d",    "x", "[\u4e2d\u00e9]", "\\A",  "\\z"};
const char* const kRepeats[] = {"", "", "", "*", "+", "?", "{2}", "{0,2}", "*?", "+?"};
const char32_t* const kTextPieces[] = {U"a",       U"b", U"e", U" ", U"  ", U"\u4e2d", U"\u00e9",
                                       U"e\u0301", U"1", U"_", U"-", U"ab", U"\n"};

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  std::string pattern(int depth = 0) {
    std::string out;
    const std::size_t pieces = 1 + pick(3);
    for (std::size_t i = 0; i < pieces; ++i) {
      std::string item = depth < 2 && pick(5) == 0 ? "(?:" + pattern(depth + 1) + ")" : kAtoms[pick(std::size(kAtoms))];
      out += item + kRepeats[pick(std::size(kRepeats))];
    }
    if (depth < 2 && pick(6) == 0) out += "|" + pattern(depth + 1);
    return out;
  }

  std::u32string text() {
    std::u32string out;
    const std::size_t pieces = pick(40);
    for (std::size_t i = 0; i < pieces; ++i) out += kTextPieces[pick(std::size(kTextPieces))];
    return out;
  }

 private:
  std::mt19937 rng_;
};

// One character of a run: its cells in reading order.
struct RunChar {
  char32_t c;
  Point first;
  Point last;
};

// The runs of the grid in walk order, each as its characters in walk order.
std::vector<std::vector<RunChar>> runs_in_walk_order(const Grid& grid, Direction direction) {
  const WalkGrid walk(grid);
  std::vector<std::vector<RunChar>> runs;
  std::vector<RunChar> current;
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    for (Column column(0); column <= grid.last_column(); ++column) {
      const Point point(line, column);
      const Cell& cell = grid[point];
      if (contains(cell.flags, CellFlags::WIDE_CHAR_SPACER) && !current.empty() &&
          walk.owner(point) == current.back().first) {
        current.back().last = point;
      }
      if (walk.holds_character(point)) current.push_back(RunChar{cell.c, point, point});
    }
    if (!walk.wraps(line) || line == grid.bottommost_line()) {
      runs.push_back(std::move(current));
      current.clear();
    }
  }
  if (direction == Direction::Left) {
    std::reverse(runs.begin(), runs.end());
    for (auto& run : runs) std::reverse(run.begin(), run.end());
  }
  return runs;
}

void append_utf8(std::string& out, char32_t c, Direction direction) {
  std::string bytes = testing::utf8(std::u32string(1, c));
  if (direction == Direction::Left) std::reverse(bytes.begin(), bytes.end());
  out += bytes;
}

// The reference matches of one run.
void reference_matches(const PikeVm& vm, bool can_match_empty, const std::vector<RunChar>& run, Direction direction,
                       std::vector<Match>& out) {
  std::string text;
  std::vector<std::size_t> char_at;  // byte offset -> character index; one extra entry for the end
  std::vector<std::size_t> starts;   // character index -> byte offset
  for (std::size_t i = 0; i < run.size(); ++i) {
    starts.push_back(text.size());
    append_utf8(text, run[i].c, direction);
    char_at.resize(text.size(), i);
  }
  starts.push_back(text.size());
  char_at.push_back(run.size());
  const auto add = [&](std::size_t begin, std::size_t end) {
    const std::size_t first = char_at[begin];
    const std::size_t last = char_at[end - 1];
    const Point a = std::min(run[first].first, run[last].first);
    const Point b = std::max(run[first].last, run[last].last);
    out.push_back(Match{a, b});
  };
  std::size_t index = 0;  // character where the search goes on
  while (index <= run.size()) {
    if (!can_match_empty) {
      const std::optional<regex::testing::Span> span = vm.find(text, starts[index], false);
      if (!span) return;
      add(span->start, span->end);
      index = char_at[span->end];
      continue;
    }
    const std::vector<std::size_t> ends = vm.match_ends(text, true, regex::MatchKind::All, starts[index]);
    if (!ends.empty() && ends.back() > starts[index]) {
      add(starts[index], ends.back());
      index = char_at[ends.back()];
    } else {
      ++index;
    }
  }
}

TEST(RegexSearchDifferentialTest, IteratorAgreesWithTheReferenceOnEachLogicalLine) {
  Generator generator(20261212);
  int failures = 0;
  const std::size_t rounds = test_rounds(300);
  for (std::size_t round = 0; round < rounds && failures < 5; ++round) {
    const std::string pattern = generator.pattern();
    const bool case_insensitive = !regex::has_uppercase(pattern);
    regex::PatternOptions options;
    options.case_insensitive = case_insensitive;
    regex::BuildResult<regex::Nfa> forward = regex::build_nfa(pattern, options);
    options.reversed = true;
    regex::BuildResult<regex::Nfa> reversed = regex::build_nfa(pattern, options);
    ASSERT_TRUE(forward.ok() && reversed.ok()) << pattern;
    const PikeVm forward_vm(forward.value());
    const PikeVm reversed_vm(reversed.value());
    const bool can_match_empty = forward->can_match_empty();
    RegexSearch search = testing::compile(pattern);

    for (int screen = 0; screen < 3; ++screen) {
      SearchFixture f(3 + generator.pick(6), 4, 6);
      const std::u32string text = generator.text();
      f.print(text);
      for (const Direction direction : {Direction::Right, Direction::Left}) {
        std::vector<Match> expected;
        for (const auto& run : runs_in_walk_order(f.term.grid(), direction)) {
          reference_matches(direction == Direction::Right ? forward_vm : reversed_vm, can_match_empty, run, direction,
                            expected);
        }
        const std::vector<Match> actual = f.matches(search, direction);
        if (actual != expected) ++failures;
        EXPECT_EQ(actual, expected) << "pattern \"" << pattern << "\" text \"" << testing::utf8(text) << "\" columns "
                                    << f.term.columns() << " direction " << direction_name(direction);
      }
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
