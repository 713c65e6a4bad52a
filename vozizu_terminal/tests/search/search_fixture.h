#pragma once
// A terminal for the search tests: text printed through the terminal's own printing path, and the
// matches of a pattern over the whole grid.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/grid_text.h"
#include "support/points.h"
#include "support/term_fixture.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/selection/selection_text.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal::testing {

inline constexpr auto& pt = at;

inline RegexSearch compile(std::string_view pattern) {
  regex::BuildResult<RegexSearch> search = RegexSearch::create(pattern);
  EXPECT_TRUE(search.ok()) << pattern;
  return std::move(search).value();
}

struct SearchFixture : TermFixture {
  SearchFixture(std::size_t columns, std::size_t lines, std::size_t history = 0)
      : TermFixture(TermSize{columns, lines}, options(history)) {}

  static TermOptions options(std::size_t history) {
    TermOptions options = default_options();
    options.scrolling_history = history;
    return options;
  }

  // Prints through `Term::input`; '\n' is a carriage return and a line feed (a hard line end), and a
  // line that runs past the last column soft-wraps.
  SearchFixture& print(std::u32string_view text) {
    feed_text(term, text);
    return *this;
  }

  Point first_cell() const { return Point(term.grid().topmost_line(), Column(0)); }
  Point last_cell() const { return Point(term.grid().bottommost_line(), term.grid().last_column()); }

  // Every match over the whole grid in `direction`.
  std::vector<Match> matches(RegexSearch& regex, Direction direction) const {
    RegexIter iter = direction == Direction::Right ? RegexIter(first_cell(), last_cell(), Direction::Right, term, regex)
                                                   : RegexIter(last_cell(), first_cell(), Direction::Left, term, regex);
    std::vector<Match> found;
    while (std::optional<Match> match = iter.next()) {
      found.push_back(*match);
      if (found.size() > 10000) break;  // a runaway iterator fails the test instead of hanging
    }
    return found;
  }
  std::vector<Match> matches(std::string_view pattern, Direction direction = Direction::Right) const {
    RegexSearch regex = compile(pattern);
    return matches(regex, direction);
  }

  // The texts of matches, for readable expectations.
  std::vector<std::string> texts(const std::vector<Match>& found) const {
    std::vector<std::string> out;
    for (const Match& match : found) out.push_back(bounds_to_string(term, match.start, match.end));
    return out;
  }
  std::vector<std::string> texts(std::string_view pattern, Direction direction = Direction::Right) const {
    return texts(matches(pattern, direction));
  }
};

}  // namespace vozizu::terminal::testing

namespace vozizu::terminal {
inline void PrintTo(const Point& point, std::ostream* os) {
  *os << "(" << point.line.value << ", " << point.column.value << ")";
}
inline void PrintTo(const Match& match, std::ostream* os) {
  *os << "(" << match.start.line.value << ", " << match.start.column.value << ")-(" << match.end.line.value << ", "
      << match.end.column.value << ")";
}
}  // namespace vozizu::terminal
