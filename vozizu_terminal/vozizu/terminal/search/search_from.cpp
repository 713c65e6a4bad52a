// The search for the next match from an origin, used by the search bar and vi mode.
//
// The region begins at the edge of the origin's wrapped run (its first cell searching right, its last
// cell searching left) so that the automata see the whole run, and goes once around the grid, or
// `max_lines` lines when that is less than the grid. Matches of the origin's run that lie before the
// origin in the search direction are passed over; when every match of the region is, the search has
// wrapped around and the first match found is the answer.

#include <cstdint>
#include <optional>

#include "vozizu/terminal/char_search/char_search.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/search/walk_grid.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

std::optional<Match> search_from(const Term& term, RegexSearch& regex, Point origin, Direction direction, Side side,
                                 std::optional<std::size_t> max_lines) {
  const WalkGrid grid(term.grid());
  origin = adjust_for_wide_char(term, origin, direction);
  const std::size_t total_lines = term.grid().total_lines();
  const Column last_column = term.grid().last_column();
  const bool limited = max_lines && *max_lines + 1 < total_lines;
  const auto limit = static_cast<std::int64_t>(limited ? *max_lines : 0);

  Point start;
  Point end;
  Line run_first;
  Line run_last;
  if (direction == Direction::Right) {
    run_first = grid.run_start(origin.line);
    run_last = origin.line;
    start = Point(run_first, Column(0));
    const std::int64_t end_line = limited ? std::int64_t{run_first.value} + limit : std::int64_t{run_first.value} - 1;
    end = Point(grid.wrap_line(end_line), last_column);
  } else {
    run_first = origin.line;
    run_last = grid.run_end(origin.line);
    start = Point(run_last, last_column);
    const std::int64_t end_line = limited ? std::int64_t{run_last.value} - limit : std::int64_t{run_last.value} + 1;
    end = Point(grid.wrap_line(end_line), Column(0));
  }

  // Whether a match lies in the origin's run before the origin, in the search direction.
  const auto passed_over = [&](const Match& match) {
    const Point compared = side == Side::Left ? match.start : match.end;
    if (compared.line < run_first || compared.line > run_last) return false;
    return direction == Direction::Right ? compared < origin : compared > origin;
  };

  RegexIter iter(start, end, direction, term, regex);
  std::optional<Match> first;
  while (const std::optional<Match> match = iter.next()) {
    if (!passed_over(*match)) return match;
    if (!first) first = match;
  }
  return first;
}

}  // namespace vozizu::terminal
