/*
 * Finds hint matches on the terminal grid, either by a hint's regex (run through `with_compiled`,
 * so a hint without a regex, or one that does not compile, yields nothing) or by the link records
 * stored in cells. `hint_match_at_point` repeats the search that produced a match
 * (`hyperlink_extent` or `regex_match_at`) and accepts the match only when the fresh result is
 * identical, so no text is taken from cells that have since changed.
 */
#include "vozizu/hints/hint_match.h"

#include <algorithm>
#include <cstdint>

#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/selection/selection_text.h"
#include "vozizu/terminal/term/mode.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::hints {
namespace {

const CellHyperlink* hyperlink_of(const terminal::Cell& cell) {
  if (!cell.extra || !cell.extra->hyperlink) return nullptr;
  return &*cell.extra->hyperlink;
}

// The regex match at `point` (post-processed when the hint says so), or none.
std::optional<Match> regex_match_at(const terminal::Term& term, const config::Hint& hint, Point point) {
  if (!hint.content.regex) return std::nullopt;
  // An empty outer value (the callback never ran because the regex did not compile) and an empty
  // inner one (no match at the point) both give none.
  std::optional<std::optional<Match>> found = hint.content.regex->with_compiled([&](terminal::RegexSearch& search) {
    return terminal::visible_regex_matches(term, point, search, hint.post_processing);
  });
  return found ? *found : std::nullopt;
}

}  // namespace

bool HintMatch::covers(Point point, const std::optional<CellHyperlink>& cell_hyperlink) const {
  // Link equality is tested first, so a regex match never covers a linked cell, and a link match
  // covers every cell with an equal link, even outside its bounds.
  if (hyperlink != cell_hyperlink) return false;
  return hyperlink.has_value() || (bounds.start <= point && point <= bounds.end);
}

std::optional<HyperlinkExtent> hyperlink_extent(const terminal::Term& term, Point point) {
  const terminal::Grid& grid = term.grid();
  const CellHyperlink* link = hyperlink_of(grid[point]);
  if (link == nullptr) return std::nullopt;
  // The viewport's top line is -display_offset and its bottom line is screen_lines - 1 -
  // display_offset: 3 screen lines scrolled up by 5 give lines -5 .. -3. Clamping to the grid's
  // topmost and bottommost lines keeps the walk on lines that exist.
  const auto offset = static_cast<std::int32_t>(grid.display_offset());
  const terminal::Line top = std::max(grid.topmost_line(), terminal::Line(-offset));
  const terminal::Line bottom =
      std::min(grid.bottommost_line(), terminal::Line(static_cast<std::int32_t>(grid.screen_lines()) - 1 - offset));
  // Cells of one run share the link's record; a record found equal by content is remembered, so
  // comparing URIs happens once per run, not once per cell.
  const CellHyperlink* known_same = link;
  const auto same_link = [&](Point at) {
    const CellHyperlink* other = hyperlink_of(grid[at]);
    if (other == nullptr) return false;
    if (other->shares_data_with(*known_same)) return true;
    if (!(*other == *link)) return false;
    known_same = other;
    return true;
  };

  Point end = point;
  // Steps right, going on at column 0 of the next line after the last column. It stops at the
  // first cell without the same link or at the bottom viewport line; the start is then found the
  // same way, leftwards.
  for (;;) {
    Point next = end;
    if (next.column < grid.last_column()) {
      next.column = next.column + 1;
    } else if (next.line < bottom) {
      next = Point(next.line + 1, terminal::Column(0));
    } else {
      break;
    }
    if (!same_link(next)) break;
    end = next;
  }

  Point start = point;
  for (;;) {
    Point previous = start;
    if (previous.column.value > 0) {
      previous.column = previous.column - 1;
    } else if (previous.line > top) {
      previous = Point(previous.line - 1, grid.last_column());
    } else {
      break;
    }
    if (!same_link(previous)) break;
    start = previous;
  }
  return HyperlinkExtent{*link, Match{start, end}};
}

bool visible_hint_matches(const terminal::Term& term, const config::Hint& hint, std::vector<Match>& matches) {
  if (!hint.content.regex) return false;
  // The result is whether the regex compiled; true with nothing appended just means no visible
  // match.
  return hint.content.regex->with_compiled([&](terminal::RegexSearch& search) {
    terminal::ViewportIter viewport = terminal::regex_iter_over_viewport(term, search);
    std::vector<Match> visible;
    visible.reserve(4);
    while (const std::optional<Match> match = viewport.iter.next()) {
      // Matches arrive in reading order: those ending above the viewport are skipped, and the
      // first one starting below it ends the walk, since all later ones start lower still.
      if (match->end.line < viewport.viewport_start) continue;
      if (match->start.line > viewport.viewport_end) break;
      if (!hint.post_processing) {
        matches.push_back(*match);
      } else {
        visible.push_back(*match);
      }
    }
    // Post-processing searches again inside each match, so the iterator's walk is finished first.
    for (const Match& match : visible) {
      terminal::HintPostProcessor pieces(term, search, match);
      while (const std::optional<Match> piece = pieces.next()) matches.push_back(*piece);
    }
  });
}

std::optional<std::string> hint_match_at_point(const HintMatch& match, const terminal::Term& term) {
  if (match.hyperlink) {
    const std::optional<HyperlinkExtent> extent = hyperlink_extent(term, match.bounds.start);
    // Recomputed from the stored start: a changed link, a run that grew or shrank, or a start cell
    // that lost its link all reject the match.
    if (!extent || !(extent->hyperlink == *match.hyperlink) || extent->bounds != match.bounds) return std::nullopt;
    return match.hyperlink->uri();
  }
  if (!match.hint) return std::nullopt;
  const std::optional<Match> current = regex_match_at(term, *match.hint, match.bounds.start);
  if (!current || *current != match.bounds) return std::nullopt;
  return terminal::bounds_to_string(term, match.bounds.start, match.bounds.end);
}

std::optional<HintMatch> mouse_hint_match(const terminal::Term& term, const config::HintsConfig& hints, Point point,
                                          bindings::ModsWrapper mods) {
  const bool shift = (mods.state & bindings::modifiers::kShift) != 0;
  if (terminal::intersects(term.mode(), terminal::TermMode::MOUSE_MODE) && !shift) return std::nullopt;
  for (const config::HintPtr& hint : hints.enabled) {
    if (!hint->mouse || !hint->mouse->enabled) continue;
    // Each of the hint's modifiers must be held and extra ones are allowed, so a Control hint also
    // answers to Control with Alt.
    if ((hint->mouse->mods.state & mods.state) != hint->mouse->mods.state) continue;
    if (hint->content.hyperlinks) {
      if (std::optional<HyperlinkExtent> extent = hyperlink_extent(term, point)) {
        return HintMatch{std::move(extent->hyperlink), hint, extent->bounds};
      }
    }
    if (const std::optional<Match> match = regex_match_at(term, *hint, point)) {
      return HintMatch{std::nullopt, hint, *match};
    }
  }
  return std::nullopt;
}

}  // namespace vozizu::hints
