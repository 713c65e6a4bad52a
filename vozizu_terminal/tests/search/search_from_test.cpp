// The search for the next match from an origin: side and origin rules, wrap-around, line limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "search/search_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/search/regex_search.h"

namespace vozizu::terminal {
namespace {

using testing::compile;
using testing::pt;
using testing::SearchFixture;

struct FromCase {
  const char* name;
  Point origin;
  Direction direction;
  Side side;
  std::optional<Match> expected;
};

TEST(SearchFromTest, SideAndOriginRules) {
  // Line 0 "ab ab ab a" soft-wraps into line 1 "bab"; line 2 "ab". Matches of "ab": (0,0)-(0,1),
  // (0,3)-(0,4), (0,6)-(0,7), (0,9)-(1,0), (1,1)-(1,2), (2,0)-(2,1).
  SearchFixture f(10, 4);
  f.print(U"ab ab ab abab\nab");
  const FromCase cases[] = {
      {"origin on a match's first cell, side Left: that match", pt(0, 3), Direction::Right, Side::Left,
       Match{pt(0, 3), pt(0, 4)}},
      {"origin one cell further: the next match", pt(0, 4), Direction::Right, Side::Left, Match{pt(0, 6), pt(0, 7)}},
      {"side Right compares ends: the match ending at the origin", pt(0, 4), Direction::Right, Side::Right,
       Match{pt(0, 3), pt(0, 4)}},
      {"side Right: a match ending after the origin", pt(0, 5), Direction::Right, Side::Right,
       Match{pt(0, 6), pt(0, 7)}},
      {"a match across the soft wrap", pt(0, 8), Direction::Right, Side::Left, Match{pt(0, 9), pt(1, 0)}},
      {"origin on the run's second line skips the run's earlier matches", pt(1, 0), Direction::Right, Side::Left,
       Match{pt(1, 1), pt(1, 2)}},
      {"past every match of the grid: wraps around to the first", pt(3, 5), Direction::Right, Side::Left,
       Match{pt(0, 0), pt(0, 1)}},
      {"past the last match of the last run: wraps around", pt(2, 1), Direction::Right, Side::Left,
       Match{pt(0, 0), pt(0, 1)}},
      {"leftward, side Left: a match starting at the origin", pt(0, 6), Direction::Left, Side::Left,
       Match{pt(0, 6), pt(0, 7)}},
      {"leftward, side Left: the match before", pt(0, 5), Direction::Left, Side::Left, Match{pt(0, 3), pt(0, 4)}},
      {"leftward, side Right: compares ends", pt(0, 7), Direction::Left, Side::Right, Match{pt(0, 6), pt(0, 7)}},
      {"leftward from the top wraps to the bottom", pt(0, 0), Direction::Left, Side::Right, Match{pt(2, 0), pt(2, 1)}},
      {"leftward inside a run skips matches after the origin", pt(0, 9), Direction::Left, Side::Left,
       Match{pt(0, 9), pt(1, 0)}},
  };
  RegexSearch regex = compile("ab");
  for (const FromCase& c : cases) {
    EXPECT_EQ(search_from(f.term, regex, c.origin, c.direction, c.side, std::nullopt), c.expected) << c.name;
  }
}

TEST(SearchFromTest, NoMatchGivesNone) {
  SearchFixture f(10, 3);
  f.print(U"abc");
  RegexSearch regex = compile("xyz");
  EXPECT_EQ(search_from(f.term, regex, pt(0, 0), Direction::Right, Side::Left, std::nullopt), std::nullopt);
  EXPECT_EQ(search_from(f.term, regex, pt(2, 9), Direction::Left, Side::Left, std::nullopt), std::nullopt);
}

// A search passes over the lines that hold none of the bytes every match needs, by what it remembers
// of each line's text: whatever writes a line afterwards must be seen by the next search.
TEST(SearchFromTest, TextWrittenAfterASearchIsFound) {
  struct Case {
    const char* name;
    std::string_view bytes;  // through the escape processor, after the first search
  };
  const Case cases[] = {
      {"printed over a line", "\x1b[2;3Hxylo"},
      {"printed a character at a time after a wide one", "\x1b[2;1H\xe4\xb8\xadx\x1b[2;4Hy\x1b[2;5Hlo"},
      {"printed over a wide character's halves", "\x1b[3;1H\xe4\xb8\xad\xe4\xb8\xad\x1b[3;2Hxylo"},
      {"printed in insert mode", "\x1b[4h\x1b[2;2Hxylo"},
      {"printed on an inserted line", "\x1b[2;1H\x1b[Lxylo"},
      {"printed on a line that is then scrolled into the history", "\x1b[4;1Hxylo\r\n\n\n\n"},
      {"printed after an erase to the end of the line", "\x1b[2;2H\x1b[Kxylo"},
      {"printed across a soft wrap", "\x1b[4;9Hxylo"},
  };
  RegexSearch regex = compile("xylo");
  for (const Case& c : cases) {
    SearchFixture f(10, 4, 10);
    f.print(U"abc def\nghi jkl\nmno pqr\nstu vwx\nabc def\nghi jkl");
    ASSERT_EQ(search_from(f.term, regex, pt(0, 0), Direction::Right, Side::Left, std::nullopt), std::nullopt) << c.name;
    EscapeProcessor processor;
    processor.advance(f.term, std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
    EXPECT_NE(search_from(f.term, regex, pt(0, 0), Direction::Right, Side::Left, std::nullopt), std::nullopt) << c.name;
    EXPECT_NE(search_from(f.term, regex, f.last_cell(), Direction::Left, Side::Left, std::nullopt), std::nullopt)
        << c.name;
  }
}

TEST(SearchFromTest, OriginOnAWideCharacterSpacer) {
  SearchFixture f(10, 2);
  f.print(U"\u4e2dx \u4e2dx");
  RegexSearch regex = compile("\u4e2dx");
  // Rightward from the spacer of the first 中 the first match's end lies after it (side Right).
  EXPECT_EQ(search_from(f.term, regex, pt(0, 1), Direction::Right, Side::Right, std::nullopt),
            (Match{pt(0, 0), pt(0, 2)}));
  // Rightward from the second 中 the origin moves onto its spacer: the match starting at 中 lies
  // before it, so the search wraps around to the first match.
  EXPECT_EQ(search_from(f.term, regex, pt(0, 4), Direction::Right, Side::Left, std::nullopt),
            (Match{pt(0, 0), pt(0, 2)}));
  // Leftward from the second 中's spacer the origin moves onto 中 itself: that match starts there.
  EXPECT_EQ(search_from(f.term, regex, pt(0, 5), Direction::Left, Side::Left, std::nullopt),
            (Match{pt(0, 4), pt(0, 6)}));
}

TEST(SearchFromTest, LineLimitBoundsTheSearch) {
  // 10000 lines: 9990 of history and a 10-line screen. "needle" sits 2000 lines below the origin's
  // line and again 500 lines below it.
  SearchFixture f(20, 10, 9990);
  for (int i = 0; i < 9999; ++i) f.print(U"hay\n");
  ASSERT_EQ(f.term.grid().total_lines(), 10000u);
  const Point origin = pt(-9000, 0);
  TermTestPeer::grid(f.term).cell_mut(pt(-7000, 3)).c = U'N';
  RegexSearch regex = compile("N");
  EXPECT_EQ(search_from(f.term, regex, origin, Direction::Right, Side::Left, 1000), std::nullopt);
  EXPECT_EQ(search_from(f.term, regex, origin, Direction::Right, Side::Left, std::nullopt),
            (Match{pt(-7000, 3), pt(-7000, 3)}));
  EXPECT_EQ(search_from(f.term, regex, pt(-5000, 0), Direction::Left, Side::Left, 1000), std::nullopt);
  EXPECT_EQ(search_from(f.term, regex, pt(-5000, 0), Direction::Left, Side::Left, 2000),
            (Match{pt(-7000, 3), pt(-7000, 3)}));
  TermTestPeer::grid(f.term).cell_mut(pt(-8500, 1)).c = U'N';
  EXPECT_EQ(search_from(f.term, regex, origin, Direction::Right, Side::Left, 1000),
            (Match{pt(-8500, 1), pt(-8500, 1)}));
  // The limited region wraps past the bottom into the topmost lines.
  TermTestPeer::grid(f.term).cell_mut(pt(-9990, 0)).c = U'N';
  EXPECT_EQ(search_from(f.term, regex, pt(5, 0), Direction::Right, Side::Left, 1000),
            (Match{pt(-9990, 0), pt(-9990, 0)}));
  // A limit that is not less than the grid searches it whole, once around.
  EXPECT_EQ(search_from(f.term, regex, pt(-100, 0), Direction::Right, Side::Left, 9999),
            (Match{pt(-9990, 0), pt(-9990, 0)}));
}

}  // namespace
}  // namespace vozizu::terminal
