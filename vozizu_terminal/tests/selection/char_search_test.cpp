// The character searches: wide-character adjustment, bracket partners, inline and semantic searches.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "selection/grid_text.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/char_search/char_search.h"

namespace vozizu::terminal {
namespace {

using testing::pt;
using testing::TextFixture;

// Lays `lines` out from line 0, one `write_text` call each (so each entry starts a hard line).
void lay_out(TextFixture& f, const std::vector<std::u32string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty()) f.text(static_cast<std::int32_t>(i), lines[i]);
  }
}

// One expectation: moving in `direction`, the point `start` is adjusted to `expected`.
struct WideCase {
  const char* name;
  Point start;
  Direction direction;
  Point expected;
};

// Rightward a point ends on the right half (the spacer) of a wide character, and leftward on its
// left half. A wide character wrapped to the next line counts its leading spacer as its left half:
// rightward from (1,9) lands on (2,1), and leftward from (2,0) or (2,1) lands on (1,9).
TEST(AdjustForWideCharTest, StepsOffTheHalvesOfWideCharacters) {
  // Line 0: a, 中 (columns 1-2), b. Lines 1-2: nine letters, then 中 does not fit in column 9: a
  // leading spacer there, 中 at columns 0-1 of line 2, then x.
  TextFixture f(10, 5);
  // "abcdefghi" fills columns 0-8, and 中 needs two columns from column 9. So write_text blanks
  // (1,9), flags it LEADING_WIDE_CHAR_SPACER and WRAPLINE, puts 中 at (2,0)-(2,1) and x at (2,2).
  lay_out(f, {U"a中b", U"abcdefghi中x"});
  const WideCase cases[] = {
      {"right on wide char goes to its spacer", pt(0, 1), Direction::Right, pt(0, 2)},
      {"right on spacer stays", pt(0, 2), Direction::Right, pt(0, 2)},
      {"right on plain cell stays", pt(0, 0), Direction::Right, pt(0, 0)},
      {"right on leading spacer goes to next line's spacer", pt(1, 9), Direction::Right, pt(2, 1)},
      {"left on spacer goes to wide char", pt(0, 2), Direction::Left, pt(0, 1)},
      {"left on wide char stays", pt(0, 1), Direction::Left, pt(0, 1)},
      {"left on plain cell stays", pt(0, 3), Direction::Left, pt(0, 3)},
      {"left on wrapped wide char goes to leading spacer", pt(2, 0), Direction::Left, pt(1, 9)},
      {"left on wrapped wide char's spacer goes to leading spacer", pt(2, 1), Direction::Left, pt(1, 9)},
  };
  for (const WideCase& c : cases) {
    EXPECT_EQ(adjust_for_wide_char(f.term, c.start, c.direction), c.expected) << c.name;
  }
}

// Both edge cases expect the point to stay inside the grid rather than stepping past the bottom
// line or before the first cell.
TEST(AdjustForWideCharTest, StaysInsideTheGridAtItsEdges) {
  TextFixture f(10, 3);
  // A leading spacer on the bottom line has no next line to step to.
  TermTestPeer::grid(f.term).cell_mut(pt(2, 9)).flags |= CellFlags::LEADING_WIDE_CHAR_SPACER | CellFlags::WRAPLINE;
  EXPECT_EQ(adjust_for_wide_char(f.term, pt(2, 9), Direction::Right), pt(2, 9));
  // A wide character in the first cell has nothing before it.
  f.text(0, U"中");
  // The spacer of 中 is (0,1); leftward it moves to 中 at (0,0) and no further.
  EXPECT_EQ(adjust_for_wide_char(f.term, pt(0, 1), Direction::Left), pt(0, 0));
}

// Each case lays out `lines` on a new terminal and looks for the partner of the bracket at
// `start`; nullopt means there is none.
struct BracketCase {
  const char* name;
  std::vector<std::u32string> lines;
  Point start;
  std::optional<Point> expected;
};

// The cases count nesting depth only for the bracket kind at `start`. In "(])" the ']' does not
// change the count, so ')' at (0,2) closes. In "((y)" from (0,0) the inner pair cancels out and
// the grid ends with one level still open, giving nullopt.
TEST(BracketSearchTest, FindsThePartnerCountingNestedPairs) {
  const BracketCase cases[] = {
      {"open paren forward", {U"(a[b]c)"}, pt(0, 0), pt(0, 6)},
      {"open square inside", {U"(a[b]c)"}, pt(0, 2), pt(0, 4)},
      {"close paren backward", {U"(a[b]c)"}, pt(0, 6), pt(0, 0)},
      {"curly and angle", {U"{<>}"}, pt(0, 1), pt(0, 2)},
      {"close curly", {U"{<>}"}, pt(0, 3), pt(0, 0)},
      {"a letter has no partner", {U"(a)"}, pt(0, 1), std::nullopt},
      {"unmatched opening", {U"((y)"}, pt(0, 0), std::nullopt},
      {"nested opening", {U"((y)"}, pt(0, 1), pt(0, 3)},
      {"unmatched closing", {U"x)"}, pt(0, 1), std::nullopt},
      {"closing finds opening lines up, skipping a nested pair", {U"(a", U"(b)", U"c)"}, pt(2, 1), pt(0, 0)},
      {"opening finds closing lines down", {U"(a", U"(b)", U"c)"}, pt(0, 0), pt(2, 1)},
      {"mismatched kinds are not counted", {U"(])"}, pt(0, 0), pt(0, 2)},
  };
  for (const BracketCase& c : cases) {
    // A new 10x4 terminal per case keeps one case's text from showing up in the next.
    TextFixture f(10, 4);
    lay_out(f, c.lines);
    EXPECT_EQ(bracket_search(f.term, c.start), c.expected) << c.name;
  }
}

TEST(BracketSearchTest, CrossesIntoTheHistory) {
  TextFixture f(10, 3, 2);
  f.text(-2, U"[").text(1, U"]");
  EXPECT_EQ(bracket_search(f.term, pt(1, 0)), pt(-2, 0));
  EXPECT_EQ(bracket_search(f.term, pt(-2, 0)), pt(1, 0));
}

// `characters` is a set: a cell holding any one of them is a hit. `expected` gives the point
// reached and whether a hit was found.
struct InlineCase {
  const char* name;
  Point start;
  Direction direction;
  std::u32string characters;
  InlineSearchResult expected;
};

// On a hit, the point is the hit cell and `found` is true. Otherwise it is the last cell reached
// before a hard line end or the grid's edge, and `found` is false. The start cell itself is never
// tested.
TEST(InlineSearchTest, StopsAtHitsUnwrappedLineEndsAndGridEdges) {
  // Line 0 wraps into line 1 ("axbcdefghi" + "jk"); line 2 holds x and ends hard; line 3 "ab";
  // line 4 holds a wide character after a blank.
  TextFixture f(10, 5);
  // " 中 b" gives a blank at (4,0), 中 at (4,1), its spacer at (4,2), a blank at (4,3) and b at
  // (4,4). The spacer also holds ' ', so the spacer cases show that it is passed over rather than
  // hit.
  lay_out(f, {U"axbcdefghijk", U"", U"x", U"ab", U" 中 b"});
  const InlineCase cases[] = {
      {"right finds the next cell", pt(0, 0), Direction::Right, U"x", {pt(0, 1), true}},
      {"right runs through a soft wrap to the hard end", pt(0, 2), Direction::Right, U"x", {pt(1, 9), false}},
      {"right from an unwrapped line end does not move", pt(1, 9), Direction::Right, U"x", {pt(1, 9), false}},
      {"right finds one of several", pt(0, 2), Direction::Right, U"qk", {pt(1, 1), true}},
      {"left crosses a soft wrap", pt(1, 1), Direction::Left, U"x", {pt(0, 1), true}},
      {"left stops at an unwrapped line start", pt(3, 1), Direction::Left, U"x", {pt(3, 0), false}},
      {"left from the grid's first cell", pt(0, 0), Direction::Left, U"a", {pt(0, 0), false}},
      {"left does not look at the start cell", pt(0, 1), Direction::Left, U"x", {pt(0, 0), false}},
      {"right skips a wide char's spacer", pt(4, 1), Direction::Right, U" ", {pt(4, 3), true}},
      {"left skips a wide char's spacer", pt(4, 4), Direction::Left, U" ", {pt(4, 3), true}},
      {"left over the spacer reaches the blank before", pt(4, 3), Direction::Left, U" ", {pt(4, 0), true}},
      {"right on the bottom line ends at the grid's last cell", pt(4, 5), Direction::Right, U"x", {pt(4, 9), false}},
  };
  for (const InlineCase& c : cases) {
    // The two directions are separate functions, picked here by the case's direction.
    const InlineSearchResult result = c.direction == Direction::Left
                                          ? inline_search_left(f.term, c.start, c.characters)
                                          : inline_search_right(f.term, c.start, c.characters);
    EXPECT_EQ(result.point, c.expected.point) << c.name;
    EXPECT_EQ(result.found, c.expected.found) << c.name;
  }
}

// WRAPLINE on the bottom line's last cell claims the line goes on, but there is no next line. The
// rightward search therefore ends at (1,3) with no hit, whether it starts there or earlier on the
// line.
TEST(InlineSearchTest, RightStopsAtAWrappedGridEnd) {
  TextFixture f(4, 2);
  TermTestPeer::grid(f.term).cell_mut(pt(1, 3)).flags |= CellFlags::WRAPLINE;
  EXPECT_EQ(inline_search_right(f.term, pt(1, 3), U"x"), (InlineSearchResult{pt(1, 3), false}));
  EXPECT_EQ(inline_search_right(f.term, pt(1, 0), U"x"), (InlineSearchResult{pt(1, 3), false}));
}

// Both bounds of the word under `start`: `left` from semantic_search_left, `right` from
// semantic_search_right.
struct SemanticCase {
  const char* name;
  Point start;
  Point left;
  Point right;
};

TEST(SemanticSearchTest, FindsTheBoundsOfSemanticWords) {
  // Line 0: "ab cd:ef"; lines 1-2: "xxxxxxx ab" wrapping into "cdef"; line 3: ten letters that fill
  // the line without wrapping; line 4: a blank, 中, b.
  TextFixture f(10, 5);
  lay_out(f, {U"ab cd:ef", U"xxxxxxx abcdef", U"", U"abcdefghij", U" 中b"});
  const SemanticCase cases[] = {
      {"word between a space and a colon", pt(0, 4), pt(0, 3), pt(0, 4)},
      {"word after a colon, up to the trailing blanks", pt(0, 7), pt(0, 6), pt(0, 7)},
      {"word at the line start", pt(0, 1), pt(0, 0), pt(0, 1)},
      {"a word across a soft wrap, from its second line", pt(2, 2), pt(1, 8), pt(2, 3)},
      {"a word across a soft wrap, from its first line", pt(1, 9), pt(1, 8), pt(2, 3)},
      {"a full unwrapped line", pt(3, 4), pt(3, 0), pt(3, 9)},
      {"a wide character's spacer is not a blank", pt(4, 3), pt(4, 1), pt(4, 3)},
      {"from the wide character", pt(4, 1), pt(4, 1), pt(4, 3)},
  };
  for (const SemanticCase& c : cases) {
    EXPECT_EQ(semantic_search_left(f.term, c.start), c.left) << c.name;
    EXPECT_EQ(semantic_search_right(f.term, c.start), c.right) << c.name;
  }
}

// Each escape character sits at column 2 between "ab" and "cd". The rightward bound from (0,0)
// stops at (0,1), and the leftward bound from the cell after "cd"'s first cell stops on that first
// cell.
TEST(SemanticSearchTest, DefaultOptionsHoldTheSeventeenEscapeCharacters) {
  const std::u32string expected = U",\u2502`|:\"' ()[]{}<>\t";
  ASSERT_EQ(expected.size(), 17u);
  EXPECT_EQ(TermOptions{}.semantic_escape_chars, expected);
  // A terminal made with the default options ends a semantic word at each of them.
  for (const char32_t escape : expected) {
    TextFixture f(10, 2);
    f.text(0, std::u32string(U"ab") + escape + U"cd");
    // write_text stores the tab at column 2, and its column of 3 rounds up to 8. So "cd" sits at
    // (0,8)-(0,9), and the leftward search starts from (0,9).
    const std::size_t after = escape == U'\t' ? 8 : 3;  // a tab leaves blanks up to column 8
    EXPECT_EQ(semantic_search_right(f.term, pt(0, 0)), pt(0, 1)) << static_cast<std::uint32_t>(escape);
    EXPECT_EQ(semantic_search_left(f.term, pt(0, after + 1)), pt(0, after)) << static_cast<std::uint32_t>(escape);
  }
}

// The default escapes hold ':' but not '/'. So "ab/cd" is first one word ending at (0,4), just
// before the colon at (0,5).
TEST(SemanticSearchTest, UsesTheConfiguredEscapeCharacters) {
  TextFixture f(10, 2);
  f.text(0, U"ab/cd:ef");
  EXPECT_EQ(semantic_search_right(f.term, pt(0, 0)), pt(0, 4));
  TermOptions options = f.term.options();
  options.semantic_escape_chars = std::u32string(1, U'/');  // (assigning a literal trips a false GCC 12 warning)
  f.term.set_options(options);
  // With only '/' configured, the word now ends before (0,2). Leftward from the colon at (0,5),
  // which no longer ends a word, the bound is (0,3), just after the slash.
  EXPECT_EQ(semantic_search_right(f.term, pt(0, 0)), pt(0, 1));
  EXPECT_EQ(semantic_search_left(f.term, pt(0, 5)), pt(0, 3));
}

}  // namespace
}  // namespace vozizu::terminal
