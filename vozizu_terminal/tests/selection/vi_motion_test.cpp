// The vi-mode cursor's motions.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "selection/grid_text.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/selection/selection_text.h"
#include "vozizu/terminal/vi_mode/vi_motion.h"
#include "vozizu/terminal/vi_mode/vi_selection.h"

namespace vozizu::terminal {
namespace {

using testing::pt;
using testing::TextFixture;

struct MotionCase {
  const char* name;
  // run_cases skips empty entries, so an empty entry leaves room for the line above it to wrap
  // into.
  std::vector<std::u32string> lines;  // written from line 0, one entry per hard line
  Point start;
  ViMotion motion;
  Point expected;
};

// Runs every case on a fresh 10x6 terminal with 3 lines of blank history.
void run_cases(const std::vector<MotionCase>& cases) {
  for (const MotionCase& c : cases) {
    // Ten columns and six screen lines with three lines of history, so valid lines run from -3 to
    // 5. Rows at -3 or 5 test the grid's edges.
    TextFixture f(10, 6, 3);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      if (!c.lines[i].empty()) f.text(static_cast<std::int32_t>(i), c.lines[i]);
    }
    // motion returns a moved cursor, and only its point is checked. The name of the motion is
    // added to the message so a failure shows both the row and the motion.
    const ViModeCursor moved = ViModeCursor{c.start}.motion(f.term, c.motion);
    EXPECT_EQ(moved.point, c.expected) << c.name << " (" << vi_motion_name(c.motion) << ")";
  }
}

TEST(ViMotionTest, PlainSteps) {
  const std::vector<std::u32string> wrapped = {U"abc", U"x", U"abcdefghijkl", U"", U"a中b"};
  const std::vector<std::u32string> wrapped_wide = {U"abcdefghi中x"};
  // The rows expect Left and Right to step over a wide character as one cell. Left from the spacer
  // at (1,1) passes 中 and the leading spacer at (0,9), landing on (0,8). Right from (0,9) lands on
  // x at (1,2). Left and Right cross only soft wraps: (1,0) and (0,9) stay put after hard breaks.
  run_cases({
      {"up", {}, pt(0, 3), ViMotion::Up, pt(-1, 3)},
      {"up on the topmost line stays", {}, pt(-3, 3), ViMotion::Up, pt(-3, 3)},
      {"down", {}, pt(0, 3), ViMotion::Down, pt(1, 3)},
      {"down on the bottom line stays", {}, pt(5, 3), ViMotion::Down, pt(5, 3)},
      {"left", wrapped, pt(0, 2), ViMotion::Left, pt(0, 1)},
      {"left at column 0 after a hard break stays", wrapped, pt(1, 0), ViMotion::Left, pt(1, 0)},
      {"left at column 0 after a soft wrap", wrapped, pt(3, 0), ViMotion::Left, pt(2, 9)},
      {"left from right of a wide char lands on its spacer", wrapped, pt(4, 3), ViMotion::Left, pt(4, 2)},
      {"left from the spacer passes the wide char", wrapped, pt(4, 2), ViMotion::Left, pt(4, 0)},
      {"left from a wrapped wide char skips its leading spacer", wrapped_wide, pt(1, 1), ViMotion::Left, pt(0, 8)},
      {"right", wrapped, pt(0, 0), ViMotion::Right, pt(0, 1)},
      {"right at the end of an unwrapped line stays", wrapped, pt(0, 9), ViMotion::Right, pt(0, 9)},
      {"right at the end of a soft-wrapped line", wrapped, pt(2, 9), ViMotion::Right, pt(3, 0)},
      {"right from a wide char passes its spacer", wrapped, pt(4, 1), ViMotion::Right, pt(4, 3)},
      {"right from a leading spacer passes the wrapped wide char", wrapped_wide, pt(0, 9), ViMotion::Right, pt(1, 2)},
  });
}

TEST(ViMotionTest, RightStaysInsideTheGridAtAWrappedBottomLine) {
  TextFixture f(10, 3);
  // Setting WRAPLINE on the bottom line's last cell makes it look soft-wrapped, though no line
  // follows it.
  TermTestPeer::grid(f.term).cell_mut(pt(2, 9)).flags |= CellFlags::WRAPLINE;
  EXPECT_EQ(ViModeCursor{pt(2, 9)}.motion(f.term, ViMotion::Right).point, pt(2, 9));
}

TEST(ViMotionTest, LineStartsAndEnds) {
  // Lines 0-1: a paragraph wrapping once; line 2: two letters; line 3: leading blanks; line 4 blank.
  const std::vector<std::u32string> text = {U"abcdefghijkl", U"", U"ab", U"   cd", U"", U"  xy"};
  // Lines 0-1: blanks, then text starting on the second line of the run.
  const std::vector<std::u32string> late_text = {U"          xy"};
  // Lines 0-1: text whose first line starts after blanks.
  const std::vector<std::u32string> indented = {U"  abcdefghij"};
  run_cases({
      {"first", text, pt(1, 1), ViMotion::First, pt(1, 0)},
      {"first again goes to the run's first line", text, pt(1, 0), ViMotion::First, pt(0, 0)},
      {"first at column 0 of an unwrapped line stays", text, pt(2, 0), ViMotion::First, pt(2, 0)},
      {"last goes to the last occupied column", text, pt(2, 0), ViMotion::Last, pt(2, 1)},
      {"last again goes to the last column", text, pt(2, 1), ViMotion::Last, pt(2, 9)},
      {"last on a wrapping line", text, pt(0, 3), ViMotion::Last, pt(0, 9)},
      {"last at a soft wrap goes to the end of the run's text", text, pt(0, 9), ViMotion::Last, pt(1, 1)},
      {"last on a blank line", text, pt(4, 0), ViMotion::Last, pt(4, 9)},
      {"first occupied skips leading blanks", text, pt(3, 0), ViMotion::FirstOccupied, pt(3, 3)},
      {"first occupied from the right", text, pt(3, 4), ViMotion::FirstOccupied, pt(3, 3)},
      {"first occupied on a blank unwrapped line goes to the last column", text, pt(4, 0), ViMotion::FirstOccupied,
       pt(4, 9)},
      {"first occupied again stays on an unwrapped line", text, pt(3, 3), ViMotion::FirstOccupied, pt(3, 3)},
      {"first occupied again goes up the run", text, pt(1, 0), ViMotion::FirstOccupied, pt(0, 0)},
      {"first occupied again up the run to its indented start", indented, pt(1, 0), ViMotion::FirstOccupied, pt(0, 2)},
      {"first occupied from a blank wrapping line goes down the run", late_text, pt(0, 9), ViMotion::FirstOccupied,
       pt(1, 0)},
      {"first occupied with only blanks above in the run", late_text, pt(1, 0), ViMotion::FirstOccupied, pt(1, 0)},
  });
}

TEST(ViMotionTest, ScreenPositions) {
  const std::vector<std::u32string> text = {U"  top", U"", U"   mid", U"", U"", U" low"};
  run_cases({
      {"high", text, pt(3, 3), ViMotion::High, pt(0, 2)},
      {"middle is line floor(6 / 2) - 1", text, pt(0, 0), ViMotion::Middle, pt(2, 3)},
      {"low", text, pt(0, 0), ViMotion::Low, pt(5, 1)},
      {"high on a blank line goes to column 0", {}, pt(3, 3), ViMotion::High, pt(0, 0)},
  });
}

TEST(ViMotionTest, ScreenPositionsFollowTheViewport) {
  TextFixture f(10, 6, 10);
  f.text(-4, U" x");
  // Scrolling back by 4 shows lines -4 to 1. High, Middle and Low then measure from the viewport,
  // not the screen: -4, -4 + 2 = -2 and 1.
  f.term.scroll_viewport(ScrollRequest::delta(4));
  EXPECT_EQ(ViModeCursor{pt(0, 0)}.motion(f.term, ViMotion::High).point, pt(-4, 1));
  EXPECT_EQ(ViModeCursor{pt(0, 0)}.motion(f.term, ViMotion::Middle).point, pt(-2, 0));
  EXPECT_EQ(ViModeCursor{pt(0, 0)}.motion(f.term, ViMotion::Low).point, pt(1, 0));
  // Each target is already visible, so none of the motions scrolls the viewport.
  EXPECT_EQ(f.term.grid().display_offset(), 4u);

  // On a one-line screen the middle is that line.
  TextFixture one(10, 1, 2);
  EXPECT_EQ(ViModeCursor{pt(0, 4)}.motion(one.term, ViMotion::Middle).point, pt(0, 0));
}

TEST(ViMotionTest, WordMotions) {
  // Line 0: "ab  cd ef"; line 1: "gh"; line 2: a wide character between words.
  const std::vector<std::u32string> text = {U"ab  cd ef", U"gh", U"a 中 b"};
  run_cases({
      {"word right from a word's start", text, pt(0, 0), ViMotion::WordRight, pt(0, 4)},
      {"word right from a word's middle", text, pt(0, 1), ViMotion::WordRight, pt(0, 4)},
      {"word right across a blank line end", text, pt(0, 7), ViMotion::WordRight, pt(1, 0)},
      {"word right end from a word's last letter", text, pt(0, 1), ViMotion::WordRightEnd, pt(0, 5)},
      {"word right end from a word's first letter", text, pt(0, 4), ViMotion::WordRightEnd, pt(0, 5)},
      {"word left from a word's middle", text, pt(0, 5), ViMotion::WordLeft, pt(0, 4)},
      {"word left from a word's start", text, pt(0, 4), ViMotion::WordLeft, pt(0, 0)},
      {"word left across a line end", text, pt(1, 0), ViMotion::WordLeft, pt(0, 7)},
      {"word left end", text, pt(0, 4), ViMotion::WordLeftEnd, pt(0, 1)},
      {"word left end across a line end", text, pt(1, 1), ViMotion::WordLeftEnd, pt(0, 8)},
      {"word right onto a wide char", text, pt(2, 0), ViMotion::WordRight, pt(2, 2)},
      {"word right from a wide char", text, pt(2, 2), ViMotion::WordRight, pt(2, 5)},
      {"word left onto a wide char", text, pt(2, 5), ViMotion::WordLeft, pt(2, 2)},
      {"word left from the grid's first cell stays", text, pt(-3, 0), ViMotion::WordLeft, pt(-3, 0)},
      {"word right ends at the grid's last cell", text, pt(3, 0), ViMotion::WordRight, pt(5, 9)},
      {"word right end ends at the grid's last cell", text, pt(3, 0), ViMotion::WordRightEnd, pt(5, 9)},
  });
}

TEST(ViMotionTest, SemanticMotions) {
  // Default escape characters: '/' is part of a word, ':' and ' ' are not.
  const std::vector<std::u32string> text = {U"a/b c", U"a:b xy", U"(one)"};
  run_cases({
      {"semantic right over a slash", text, pt(0, 0), ViMotion::SemanticRight, pt(0, 4)},
      {"semantic right stops on a colon", text, pt(1, 0), ViMotion::SemanticRight, pt(1, 1)},
      {"semantic right from the colon", text, pt(1, 1), ViMotion::SemanticRight, pt(1, 2)},
      {"semantic right across a line end", text, pt(0, 4), ViMotion::SemanticRight, pt(1, 0)},
      {"semantic left from a word's end", text, pt(1, 5), ViMotion::SemanticLeft, pt(1, 4)},
      {"semantic left from a word's start", text, pt(1, 4), ViMotion::SemanticLeft, pt(1, 2)},
      {"semantic left onto the colon", text, pt(1, 2), ViMotion::SemanticLeft, pt(1, 1)},
      {"semantic right end onto the colon", text, pt(1, 0), ViMotion::SemanticRightEnd, pt(1, 1)},
      {"semantic right end over the blank", text, pt(1, 2), ViMotion::SemanticRightEnd, pt(1, 5)},
      {"semantic left end", text, pt(1, 5), ViMotion::SemanticLeftEnd, pt(1, 2)},
      {"semantic right into brackets", text, pt(2, 0), ViMotion::SemanticRight, pt(2, 1)},
      {"semantic right end inside brackets", text, pt(2, 1), ViMotion::SemanticRightEnd, pt(2, 3)},
      {"semantic left at the grid's first cell stays", text, pt(-3, 0), ViMotion::SemanticLeft, pt(-3, 0)},
      {"semantic right ends at the grid's last cell", text, pt(3, 0), ViMotion::SemanticRight, pt(5, 9)},
  });
}

TEST(ViMotionTest, BracketAndParagraphMotions) {
  const std::vector<std::u32string> brackets = {U"f(a", U"b)", U"[x]"};
  const std::vector<std::u32string> paragraphs = {U"a", U"b", U"", U"c", U"d"};
  run_cases({
      {"bracket forward across lines", brackets, pt(0, 1), ViMotion::Bracket, pt(1, 1)},
      {"bracket backward", brackets, pt(1, 1), ViMotion::Bracket, pt(0, 1)},
      {"bracket on a letter stays", brackets, pt(0, 0), ViMotion::Bracket, pt(0, 0)},
      {"paragraph down to the empty line after the block", paragraphs, pt(0, 0), ViMotion::ParagraphDown, pt(2, 0)},
      {"paragraph down without an empty line goes to the bottom", paragraphs, pt(2, 0), ViMotion::ParagraphDown,
       pt(5, 0)},
      {"paragraph down on the bottom line", paragraphs, pt(5, 4), ViMotion::ParagraphDown, pt(5, 0)},
      {"paragraph up to the empty line before the block", paragraphs, pt(4, 3), ViMotion::ParagraphUp, pt(2, 0)},
      {"paragraph up into the blank history", paragraphs, pt(2, 0), ViMotion::ParagraphUp, pt(-1, 0)},
      {"paragraph up on the topmost line", paragraphs, pt(-3, 5), ViMotion::ParagraphUp, pt(-3, 0)},
  });
}

TEST(ViMotionTest, ParagraphsAreSeparatedOnlyByEmptyCells) {
  // A line of blanks with a background colour is not empty.
  TextFixture f(10, 6);
  f.text(0, U"a").text(1, U"b").text(3, U"c");
  TermTestPeer::grid(f.term).cell_mut(pt(2, 4)).bg = Color(ColorSlot::Red);
  EXPECT_EQ(ViModeCursor{pt(0, 0)}.motion(f.term, ViMotion::ParagraphDown).point, pt(4, 0));
  EXPECT_EQ(ViModeCursor{pt(3, 0)}.motion(f.term, ViMotion::ParagraphUp).point, pt(0, 0));
}

TEST(ViMotionTest, ScrollsTheViewportToShowTheNewLine) {
  TextFixture f(10, 6, 10);
  // The rows run in order and each depends on the viewport left by the one before: ten lines of
  // history, '(' at -5 and ')' at 2.
  f.text(-5, U"(").text(2, U")");
  // Above the viewport: that line becomes the top line.
  EXPECT_EQ(ViModeCursor{pt(2, 0)}.motion(f.term, ViMotion::Bracket).point, pt(-5, 0));
  EXPECT_EQ(f.term.grid().display_offset(), 5u);
  // Inside it: nothing scrolls.
  EXPECT_EQ(ViModeCursor{pt(-5, 0)}.motion(f.term, ViMotion::Down).point, pt(-4, 0));
  EXPECT_EQ(f.term.grid().display_offset(), 5u);
  // Below it: that line becomes the bottom line.
  EXPECT_EQ(ViModeCursor{pt(0, 0)}.motion(f.term, ViMotion::Down).point, pt(1, 0));
  EXPECT_EQ(f.term.grid().display_offset(), 4u);
}

TEST(ViMotionTest, StartsInsideTheGridAfterTheHistoryShrank) {
  TextFixture f(10, 4, 5);
  TermOptions options = f.term.options();
  options.scrolling_history = 2;
  // Cutting the history to 2 lines leaves lines -2 to 3. A cursor still at -5 is first brought to
  // -2: Down then gives -1, and Up stays at -2.
  f.term.set_options(options);  // the lines above -2 are gone
  EXPECT_EQ(ViModeCursor{pt(-5, 3)}.motion(f.term, ViMotion::Down).point, pt(-1, 3));
  EXPECT_EQ(ViModeCursor{pt(-5, 3)}.motion(f.term, ViMotion::Up).point, pt(-2, 3));
}

TEST(ViMotionTest, FirstOccupiedColumnAfterAViewportScroll) {
  TextFixture f(10, 4, 3);
  f.text(-2, U"  x").text(3, U" y");
  // The rows expect the count to move up from Line(1): 3 gives line -2, where "  x" puts the first
  // occupied column at 2. 9 would give -8, clamped to -3, which is blank and gives column 0. -7
  // would give 8, clamped to 3, which gives column 1.
  EXPECT_EQ(first_occupied_column(f.term, Line(1), 3), pt(-2, 2));
  EXPECT_EQ(first_occupied_column(f.term, Line(1), 9), pt(-3, 0));  // clamped to the topmost line
  EXPECT_EQ(first_occupied_column(f.term, Line(1), -7), pt(3, 1));  // clamped to the bottom line
}

TEST(ViMotionTest, NamesRoundTripWithoutRegardToCase) {
  // Casting each index below kViMotionCount covers every motion, so each name must map back to its
  // own motion.
  for (std::size_t i = 0; i < kViMotionCount; ++i) {
    const auto motion = static_cast<ViMotion>(i);
    EXPECT_EQ(vi_motion_from_name(vi_motion_name(motion)), motion);
  }
  EXPECT_EQ(vi_motion_name(ViMotion::SemanticLeftEnd), "SemanticLeftEnd");
  EXPECT_EQ(vi_motion_from_name("paragraphdown"), ViMotion::ParagraphDown);
  EXPECT_EQ(vi_motion_from_name("WORDRIGHT"), ViMotion::WordRight);
  // An unknown name gives nullopt rather than some default motion.
  EXPECT_EQ(vi_motion_from_name("Sideways"), std::nullopt);
}

TEST(ViSelectionFollowTest, TogglesAtTheViCursorAndIncludesBothAnchorCells) {
  TextFixture f(10, 4);
  f.text(1, U"abcd");
  // Vi mode is turned on first, and the vi cursor is placed on 'd' at (1,3), the point the toggle
  // is expected to receive.
  f.term.toggle_vi_mode();
  f.term.set_vi_mode_cursor(ViModeCursor{pt(1, 3)});
  std::vector<Point> toggled_at;
  // The callback records the point it receives and starts a selection there with the given kind
  // and side.
  const ToggleSelection start_selection = [&](SelectionKind kind, Point point, Side side) {
    toggled_at.push_back(point);
    f.term.set_selection(Selection(kind, point, side));
  };
  vi_selection_follow(f.term, SelectionKind::Simple, start_selection);
  ASSERT_EQ(toggled_at, std::vector<Point>{pt(1, 3)});
  ASSERT_TRUE(f.term.selection().has_value());
  // After the toggle, vi_selection_follow moves the end to the cursor's right half, so the anchor
  // cell itself is selected and the text is "d".
  EXPECT_EQ(f.term.selection()->end().side, Side::Right);
  EXPECT_EQ(selection_to_string(f.term), std::optional<std::string>("d"));

  // A toggle that clears the selection leaves nothing to adjust.
  const ToggleSelection clear = [&](SelectionKind, Point, Side) { f.term.set_selection(std::nullopt); };
  vi_selection_follow(f.term, SelectionKind::Simple, clear);
  EXPECT_FALSE(f.term.selection().has_value());
}

}  // namespace
}  // namespace vozizu::terminal
