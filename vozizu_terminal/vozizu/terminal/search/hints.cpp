// Matches around the viewport, for highlighting and hints: the widened viewport region, the match
// under a point, and the clean-up of hint matches (unbalanced closing brackets and trailing
// punctuation, as text around a URL often has).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "vozizu/terminal/grid/iterator.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/search/walk_grid.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// How far beyond the viewport a wrapped run is followed to find the matches that reach into it.
constexpr std::int32_t kMaxSearchLines = 100;

bool is_trailing_punctuation(char32_t c) {
  switch (c) {
    case U'!':
    case U'\'':
    case U'(':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U'?':
    case U'[': return true;
    default: return false;
  }
}

}  // namespace

ViewportIter regex_iter_over_viewport(const Term& term, RegexSearch& regex) {
  const Grid& grid = term.grid();
  const WalkGrid walk(grid);
  const Line top(-static_cast<std::int32_t>(grid.display_offset()));
  const Line bottom = top + static_cast<std::int32_t>(grid.screen_lines()) - 1;
  const Line start = std::max(walk.run_start(top), top - kMaxSearchLines);
  const Line end = std::min(walk.run_end(bottom), bottom + kMaxSearchLines);
  return ViewportIter{RegexIter(Point(start, Column(0)), Point(end, grid.last_column()), Direction::Right, term, regex),
                      top, bottom};
}

std::optional<Match> visible_regex_matches(const Term& term, Point point, RegexSearch& regex, bool post_process) {
  ViewportIter viewport = regex_iter_over_viewport(term, regex);
  while (const std::optional<Match> match = viewport.iter.next()) {
    if (match->end.line < viewport.viewport_start) continue;
    if (match->start.line > viewport.viewport_end) break;
    if (match->start > point || match->end < point) continue;
    if (!post_process) return match;
    HintPostProcessor pieces(term, regex, *match);
    while (const std::optional<Match> piece = pieces.next()) {
      if (piece->start <= point && point <= piece->end) return piece;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

HintPostProcessor::HintPostProcessor(const Term& term, RegexSearch& regex, Match region)
    : term_(&term), regex_(&regex), region_end_(region.end), pending_(region) {}

std::optional<Match> HintPostProcessor::next() {
  std::optional<Match> raw;
  if (pending_) {
    raw = std::exchange(pending_, std::nullopt);
  } else if (resume_) {
    raw = find_from(*std::exchange(resume_, std::nullopt));
  }
  if (!raw) return std::nullopt;
  return trim_match_end(*raw);
}

std::optional<Match> HintPostProcessor::find_from(Point from) {
  if (from > region_end_) return std::nullopt;
  const std::optional<Point> end = regex_search_walk(*term_, from, region_end_, regex_->right_fdfa);
  if (!end) return std::nullopt;
  const std::optional<Point> start = regex_search_walk(*term_, *end, from, regex_->right_rdfa);
  if (!start) return std::nullopt;
  return Match{*start, *end};
}

std::optional<Match> HintPostProcessor::trim_match_end(Match match) {
  const Grid& grid = term_->grid();
  const WalkGrid walk(grid);
  for (;;) {
    const Point start = match.start;
    Point end = match.end;

    // An unbalanced closing bracket ends the match before it; nothing more is trimmed then.
    std::size_t open_parens = 0;
    std::size_t open_brackets = 0;
    bool cut = false;
    for (Point point = start;; point = walk.step(point, Direction::Right)) {
      const char32_t c = grid[point].c;
      const bool unbalanced = (c == U')' && open_parens == 0) || (c == U']' && open_brackets == 0);
      if (unbalanced) {
        end = previous_cell(grid, point);
        cut = true;
        break;
      }
      if (c == U'(') ++open_parens;
      if (c == U')') --open_parens;
      if (c == U'[') ++open_brackets;
      if (c == U']') --open_brackets;
      if (point == match.end) break;
    }

    // Trailing punctuation is not part of the match.
    if (!cut) {
      while (end > start && is_trailing_punctuation(grid[end].c)) end = previous_cell(grid, end);
    }

    if (end >= start) {
      if (end != region_end_) resume_ = walk.step(end, Direction::Right);
      return Match{start, end};
    }

    // Nothing left: go on with the next match after the start.
    if (start == region_end_) return std::nullopt;
    const std::optional<Match> next = find_from(walk.step(start, Direction::Right));
    if (!next) return std::nullopt;
    match = *next;
  }
}

}  // namespace vozizu::terminal
