// The text of lines, spans and selections.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "selection/grid_text.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/selection/selection_text.h"

namespace vozizu::terminal {
namespace {

using testing::L;
using testing::pt;
using testing::R;
using testing::TextFixture;
using testing::utf8;

struct LineCase {
  const char* name;
  std::u32string text;
  std::size_t first;
  std::size_t last;
  bool include_wrapped_wide;
  std::u32string expected;
};

TEST(LineToStringTest, ReadsCharactersMarksTabsAndLineBreaks) {
  // A break is added only when last reaches column 9; trailing blanks then give way to it. In
  // "a中b", 中 sits at column 1 with its spacer at 2, so columns 2..3 still yield the whole 中. In
  // "a\tb" the tab fills up to the stop at 8, where b lands. Starting at column 3 therefore gives
  // five blanks (columns 3..7) and then b.
  const LineCase cases[] = {
      {"to the last column: trailing blanks become a break", U"ab", 0, 9, false, U"ab\n"},
      {"to a middle column: no break", U"ab", 0, 1, false, U"ab"},
      {"columns past the text give nothing but the break", U"ab", 4, 9, false, U"\n"},
      {"a blank line", U"", 0, 9, false, U"\n"},
      {"inner blanks stay", U"a  b", 0, 9, false, U"a  b\n"},
      {"a combining mark follows its base", U"e\u0301x", 0, 9, false, U"e\u0301x\n"},
      {"a mark on a blank keeps the blank", U" \u0301", 0, 9, false, U" \u0301\n"},
      {"a wide character without its spacer", U"a中b", 0, 9, false, U"a中b\n"},
      {"starting on a spacer takes the whole wide character", U"a中b", 2, 3, false, U"中b"},
      {"ending on a wide character", U"a中b", 0, 1, false, U"a中"},
      {"a tab comes back as a tab, not its fill", U"a\tb", 0, 9, false, U"a\tb\n"},
      {"a blank on a tab stop after a tab is kept", U"a\t x", 0, 9, false, U"a\t x\n"},
      {"starting inside a tab's fill", U"a\tb", 3, 9, false, U"     b\n"},
  };
  for (const LineCase& c : cases) {
    // Each row gets a fresh fixture, so one row's text cannot leak into the next.
    TextFixture f(10, 3);
    f.text(0, c.text);
    EXPECT_EQ(line_to_string(f.term, Line(0), Column(c.first), Column(c.last), c.include_wrapped_wide),
              utf8(c.expected))
        << c.name;
  }
}

TEST(LineToStringTest, SoftWrappedLinesKeepTheirBlanksAndGiveNoBreak) {
  TextFixture f(10, 3);
  f.text(0, U"abcd     xyz");  // "abcd     x" wraps into "yz"
  EXPECT_EQ(line_to_string(f.term, Line(0), Column(0), Column(9), false), "abcd     x");
  f.text(1, U"");
  TextFixture g(10, 3);
  g.text(0, U"abcdefgh  wrap");  // the wrapping line ends in two blanks
  EXPECT_EQ(line_to_string(g.term, Line(0), Column(6), Column(9), false), "gh  ");
}

TEST(LineToStringTest, AppendsAWideCharacterThatWrappedOnlyWhenAsked) {
  TextFixture f(10, 3);
  f.text(0, U"abcdefghi中x");  // 中 does not fit in column 9: a leading spacer there
  EXPECT_EQ(line_to_string(f.term, Line(0), Column(0), Column(9), true), utf8(U"abcdefghi中"));
  EXPECT_EQ(line_to_string(f.term, Line(0), Column(0), Column(9), false), "abcdefghi");
  // Not reaching the line's end, nothing is appended.
  EXPECT_EQ(line_to_string(f.term, Line(0), Column(0), Column(8), true), "abcdefghi");
}

TEST(LineToStringTest, UsesTheTerminalsTabStops) {
  TextFixture f(10, 3);
  f.text(0, U"a\t");  // a, tab at 1, blanks 2..8 untouched, b in column 9
  // Writing b straight into the cell leaves columns 2..8 as they were after the tab, instead of
  // writing blanks over them.
  TermTestPeer::grid(f.term).cell_mut(pt(0, 9)).c = U'b';
  // The blank in column 8 sits on a tab stop after the tab's fill, so it comes back as a real
  // blank before b.
  EXPECT_EQ(line_to_string(f.term, Line(0), Column(0), Column(9), false), "a\t b\n");
  // Without the stop at 8, the blank there is fill too.
  TermTestPeer::tabs(f.term).set(Column(8), false);
  EXPECT_EQ(line_to_string(f.term, Line(0), Column(0), Column(9), false), "a\tb\n");
}

struct BoundsCase {
  const char* name;
  Point start;
  Point end;
  std::u32string expected;
};

TEST(BoundsToStringTest, JoinsLinesAndDropsOneFinalBreak) {
  // Lines 0-1: "ab"; lines 2-3: a wrapped paragraph; line 4: a wide character that wrapped.
  TextFixture f(10, 7);
  f.text(0, U"ab").text(1, U"ab").text(2, U"the quick brown").text(4, U"abcdefghi中x").text(6, U"");
  const BoundsCase cases[] = {
      {"two lines to the last column", pt(0, 0), pt(1, 9), U"ab\nab"},
      {"two lines, ending inside the second", pt(0, 1), pt(1, 0), U"b\na"},
      {"a wrapped paragraph is one line", pt(2, 0), pt(3, 9), U"the quick brown"},
      {"into the following blank line", pt(1, 0), pt(2, 2), U"ab\nthe"},
      {"a blank line in the middle keeps its break", pt(0, 0), pt(2, 9), U"ab\nab\nthe quick "},
      {"ending on the leading spacer takes the wrapped wide char", pt(4, 5), pt(4, 9), U"fghi中"},
      {"running past it takes it once", pt(4, 5), pt(5, 2), U"fghi中x"},
      {"one cell", pt(0, 1), pt(0, 1), U"b"},
      {"a run of blank lines", pt(6, 0), pt(6, 9), U""},
  };
  for (const BoundsCase& c : cases) {
    EXPECT_EQ(bounds_to_string(f.term, c.start, c.end), utf8(c.expected)) << c.name;
  }
}

struct SelectionTextCase {
  const char* name;
  SelectionKind kind;
  Point start;
  Side start_side;
  Point end;
  Side end_side;
  std::optional<std::u32string> expected;
};

TEST(SelectionToStringTest, GivesTheTextOfEachKind) {
  // 10 columns. Line 0 "abc"; line 1 "abcdef"; lines 2-4 one line wrapping twice; line 5 marks and a
  // wide character; line 6 ends in white space other than blanks; lines 7-8 a wrapped wide character.
  TextFixture f(10, 10);
  f.text(0, U"abc")
      .text(1, U"abcdef")
      .text(2, U"abcdefghijklmnopqrstuvwxy")
      .text(5, U"e\u0301 中 x:y")
      .text(6, U"ab\u00a0\u3000")
      .text(7, U"abcdefghi中x");
  const SelectionTextCase cases[] = {
      {"simple across lines", SelectionKind::Simple, pt(0, 1), L, pt(1, 2), R, U"bc\nabc"},
      {"simple, empty", SelectionKind::Simple, pt(0, 1), R, pt(0, 2), L, std::nullopt},
      {"simple over marks and a wide char", SelectionKind::Simple, pt(5, 0), L, pt(5, 4), R, U"e\u0301 中 "},
      {"simple ending on a wide char's spacer", SelectionKind::Simple, pt(5, 2), L, pt(5, 3), R, U"中"},
      {"simple over the soft wraps", SelectionKind::Simple, pt(2, 8), L, pt(3, 1), R, U"ijkl"},
      {"lines: a line wrapping twice ends with one break", SelectionKind::Lines, pt(3, 4), L, pt(3, 4), L,
       U"abcdefghijklmnopqrstuvwxy\n"},
      {"lines: two short lines", SelectionKind::Lines, pt(0, 4), L, pt(1, 0), L, U"abc\nabcdef\n"},
      {"semantic: a double click on a word", SelectionKind::Semantic, pt(5, 5), L, pt(5, 5), L, U"x"},
      {"semantic: a word with a combining mark", SelectionKind::Semantic, pt(5, 0), L, pt(5, 0), L, U"e\u0301"},
      {"lines: marks and a wide char", SelectionKind::Lines, pt(5, 2), L, pt(5, 2), L, U"e\u0301 中 x:y\n"},
      {"semantic: on an escape character, the words around it", SelectionKind::Semantic, pt(5, 6), L, pt(5, 6), L,
       U"x:y"},
      {"semantic: on the wide character", SelectionKind::Semantic, pt(5, 3), L, pt(5, 3), L, U"中"},
      {"block: trailing blanks of each line dropped", SelectionKind::Block, pt(0, 0), L, pt(1, 5), R, U"abc\nabcdef"},
      {"block: a middle column strip", SelectionKind::Block, pt(0, 1), L, pt(2, 2), R, U"bc\nbc\nbc"},
      {"block: other white space is dropped too", SelectionKind::Block, pt(6, 0), L, pt(6, 9), R, U"ab"},
      {"block: marks and a wide char", SelectionKind::Block, pt(5, 0), L, pt(6, 3), R, U"e\u0301 中\nab"},
      {"block: starting on a spacer takes its wide char", SelectionKind::Block, pt(5, 3), L, pt(5, 5), R, U"中 x"},
      {"block from column 0: the wrapped wide char comes with its line", SelectionKind::Block, pt(7, 0), L, pt(8, 9), R,
       U"abcdefghi\n中x"},
      {"block from a later column takes it at the line end", SelectionKind::Block, pt(7, 5), L, pt(8, 9), R,
       U"fghi中\n"},
  };
  for (const SelectionTextCase& c : cases) {
    Selection selection(c.kind, c.start, c.start_side);
    selection.update(c.end, c.end_side);
    // selection_to_string reads the terminal's own selection, so it must be set there before the
    // call.
    f.term.set_selection(selection);
    const std::optional<std::string> text = selection_to_string(f.term);
    // expected holds UTF-32 text, so it is turned into UTF-8 before comparing. The empty case is
    // compared with nullopt directly.
    if (c.expected) {
      EXPECT_EQ(text, std::optional<std::string>(utf8(*c.expected))) << c.name;
    } else {
      EXPECT_EQ(text, std::nullopt) << c.name;
    }
  }
}

TEST(SelectionToStringTest, NoSelectionGivesNoText) {
  TextFixture f(10, 3);
  f.text(0, U"abc");
  EXPECT_EQ(selection_to_string(f.term), std::nullopt);
}

TEST(SelectionToStringTest, ASelectionLeftInDroppedHistoryGivesNoText) {
  // Two lines of history make -2 the topmost line. The selection from -5 to -3 lies wholly above
  // it, so no text remains.
  TextFixture f(10, 3, 2);
  Selection selection(SelectionKind::Lines, pt(-5, 0), Side::Left);
  selection.update(pt(-3, 4), Side::Right);
  f.term.set_selection(selection);
  EXPECT_EQ(selection_to_string(f.term), std::nullopt);
}

}  // namespace
}  // namespace vozizu::terminal
