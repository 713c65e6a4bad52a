#pragma once
// Character searches over the terminal's grid: the partner of a bracket, the nearest of a set of
// characters within a wrapped line, the bounds of a semantic word, and the step off the halves of a
// wide character. Selection ranges, the regex search and vi motions build on them. They only read the
// terminal (its grid and its semantic escape characters).

#include <optional>
#include <string_view>

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

class Term;

// Where an inline search stopped: on a cell holding a wanted character (`found`), or on the last
// cell it examined (the end of the wrapped line or the edge of the grid).
struct InlineSearchResult {
  Point point;
  bool found = false;

  friend constexpr bool operator==(const InlineSearchResult&, const InlineSearchResult&) = default;
};

// The matching bracket of the one at `point` ('(' ')', '[' ']', '{' '}', '<' '>'), searched across
// every line, counting nested pairs; none for any other character or when unmatched.
std::optional<Point> bracket_search(const Term& term, Point point);
// The nearest cell before / after `point` holding one of `characters`, within the wrapped line.
InlineSearchResult inline_search_left(const Term& term, Point point, std::u32string_view characters);
InlineSearchResult inline_search_right(const Term& term, Point point, std::u32string_view characters);
// The first / last cell of the semantic word at `point` (bounded by the semantic escape characters
// and by line ends that do not wrap).
Point semantic_search_left(const Term& term, Point point);
Point semantic_search_right(const Term& term, Point point);
// `point` moved off the halves of a wide character: to the character's first cell (or the leading
// spacer before it) going left, to its spacer going right.
Point adjust_for_wide_char(const Term& term, Point point, Direction direction);

}  // namespace vozizu::terminal
