/*
 * Tests the terminal's scrolling: scroll_up_relative and scroll_down_relative inside a scroll
 * region set directly through TermTestPeer, and scroll_viewport and scroll_to_line over history
 * made by add_history. Each case starts from a fresh fixture, often with marked screen lines, so
 * the screen reads as a string of letters with blanks where lines were cleared. It acts once, then
 * checks the text, history size, display offset, vi cursor, selection, damage kind, log records or
 * listener events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_test_support.h"
#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::terminal {
namespace {

using testing::TermFixture;

using testing::at;

// A 24-line terminal whose screen lines are marked 'a' .. 'x' in their first cell.
TermFixture marked_terminal() {
  TermFixture f;
  std::u32string marks;
  for (char32_t i = 0; i < 24; ++i) marks += U'a' + i;
  testing::mark_screen(TermTestPeer::grid(f.term), marks);
  return f;
}

TEST(TermScroll, UpRelativeMovesTheViCursorWithTheText) {
  struct Case {
    std::int32_t vi_line;
    std::int32_t expected;
  };
  // Region 2..10, scrolled up by 2 from its top.
  const Case cases[] = {{5, 3}, {3, 2}, {2, 2}, {9, 7}, {12, 12}, {1, 1}, {10, 10}};
  for (const Case& c : cases) {
    TermFixture f = marked_terminal();
    TermTestPeer::scroll_region(f.term) = LineRange{Line(2), Line(10)};
    f.term.set_vi_mode_cursor(ViModeCursor{at(c.vi_line, 3)});
    f.term.scroll_up_relative(Line(2), 2);
    EXPECT_EQ(f.term.vi_mode_cursor().point, at(c.expected, 3)) << c.vi_line;
  }
}

TEST(TermScroll, UpRelativeLimitsTheCountToTheRegion) {
  log::ScopedCapture capture;
  TermFixture f = marked_terminal();
  TermTestPeer::scroll_region(f.term) = LineRange{Line(2), Line(10)};
  f.term.reset_damage();
  f.term.scroll_up_relative(Line(4), 100);
  EXPECT_TRUE(testing::screen_text(f.term.grid()) == U"abcd      klmnopqrstuvwx");
  EXPECT_EQ(f.term.grid().history_size(), 0u);
  EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full);
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].text, "Scrolling up relative: origin=4, lines=100");
  EXPECT_EQ(capture.records()[0].target, "vozizu_terminal::term");
  EXPECT_EQ(capture.records()[0].level, log::Level::Trace);
}

TEST(TermScroll, UpRelativeFromTheTopFeedsTheHistory) {
  TermFixture f = marked_terminal();
  f.add_history(10);
  TermTestPeer::grid(f.term).set_display_offset(5);
  f.term.set_vi_mode_cursor(ViModeCursor{at(-5, 0)});  // top of the viewport
  f.term.set_selection(Selection(SelectionKind::Simple, at(0, 0), Side::Left));
  TermTestPeer::selection(f.term)->update(at(1, 4), Side::Right);

  f.term.scroll_up_relative(Line(0), 1);

  EXPECT_EQ(f.term.grid().history_size(), 11u);
  EXPECT_EQ(f.term.grid()[at(-1, 0)].c, U'k');  // 'a' to 'j' went first
  EXPECT_EQ(f.term.grid().display_offset(), 6u);
  // The vi cursor stays on its text, at the top of the viewport that moved with it.
  EXPECT_EQ(f.term.vi_mode_cursor().point, at(-6, 0));
  ASSERT_TRUE(f.term.selection());
  EXPECT_EQ(f.term.selection()->start().point, at(-1, 0));
  EXPECT_EQ(f.term.selection()->end().point, at(0, 4));
}

TEST(TermScroll, UpRelativeDropsASelectionThatLeavesTheRegion) {
  TermFixture f = marked_terminal();
  TermTestPeer::scroll_region(f.term) = LineRange{Line(2), Line(10)};
  f.term.set_selection(Selection(SelectionKind::Simple, at(2, 0), Side::Left));
  TermTestPeer::selection(f.term)->update(at(3, 4), Side::Right);
  f.term.scroll_up_relative(Line(2), 2);
  EXPECT_FALSE(f.term.selection());
}

TEST(TermScroll, DownRelative) {
  struct Case {
    const char* name;
    std::int32_t origin;
    std::size_t n;
    std::int32_t vi_line;
    std::u32string screen;
    std::int32_t vi_after;
  };
  // Region 2..10 of a 24-line screen.
  const Case cases[] = {
      {"limited to the lines up to the region's end", 8, 5, 8, U"abcdefgh  klmnopqrstuvwx", 9},
      {"from the region's top", 2, 3, 4, U"ab   cdefgklmnopqrstuvwx", 7},
      {"limited to the region's height", 2, 50, 3, U"ab        klmnopqrstuvwx", 9},
      {"vi cursor above the origin stays", 5, 1, 4, U"abcde fghiklmnopqrstuvwx", 4},
      {"vi cursor below the region stays", 5, 1, 15, U"abcde fghiklmnopqrstuvwx", 15},
  };
  for (const Case& c : cases) {
    log::ScopedCapture capture;
    TermFixture f = marked_terminal();
    TermTestPeer::scroll_region(f.term) = LineRange{Line(2), Line(10)};
    f.term.set_vi_mode_cursor(ViModeCursor{at(c.vi_line, 1)});
    f.term.reset_damage();
    f.term.scroll_down_relative(Line(c.origin), c.n);
    EXPECT_TRUE(testing::screen_text(f.term.grid()) == c.screen) << c.name;
    EXPECT_EQ(f.term.vi_mode_cursor().point, at(c.vi_after, 1)) << c.name;
    EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full) << c.name;
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].text, fmt::format("Scrolling down relative: origin={}, lines={}", c.origin, c.n));
  }
}

TEST(TermScroll, DownRelativeRotatesTheSelection) {
  TermFixture f = marked_terminal();
  TermTestPeer::scroll_region(f.term) = LineRange{Line(2), Line(10)};
  f.term.set_selection(Selection(SelectionKind::Simple, at(4, 1), Side::Left));
  TermTestPeer::selection(f.term)->update(at(6, 3), Side::Right);
  f.term.scroll_down_relative(Line(2), 2);
  ASSERT_TRUE(f.term.selection());
  EXPECT_EQ(f.term.selection()->start(), (Anchor{at(6, 1), Side::Left}));
  EXPECT_EQ(f.term.selection()->end(), (Anchor{at(8, 3), Side::Right}));
}

TEST(TermScroll, Viewport) {
  struct Case {
    const char* name;
    std::size_t history, offset;
    ScrollRequest request;
    std::size_t offset_after;
  };
  // The offset stays between 0 and the history size. A page is the 24 screen lines, so page up
  // from 10 gives 34 and page down from 30 gives 6. Each request sends exactly one
  // MouseCursorDirty event, even when the offset does not change.
  const Case cases[] = {
      {"delta back to the bottom", 100, 2, ScrollRequest::delta(-3), 0},
      {"delta into the history", 100, 2, ScrollRequest::delta(7), 9},
      {"delta beyond the history", 100, 98, ScrollRequest::delta(7), 100},
      {"page up with little history", 5, 0, ScrollRequest::page_up(), 5},
      {"page up", 100, 10, ScrollRequest::page_up(), 34},
      {"page down", 100, 30, ScrollRequest::page_down(), 6},
      {"page down to the bottom", 100, 10, ScrollRequest::page_down(), 0},
      {"top", 100, 10, ScrollRequest::top(), 100},
      {"bottom", 100, 10, ScrollRequest::bottom(), 0},
      {"unchanged", 100, 0, ScrollRequest::bottom(), 0},
  };
  for (const Case& c : cases) {
    TermFixture f;
    f.add_history(c.history);
    TermTestPeer::grid(f.term).set_display_offset(c.offset);
    f.term.reset_damage();
    f.term.scroll_viewport(c.request);
    EXPECT_EQ(f.term.grid().display_offset(), c.offset_after) << c.name;
    EXPECT_EQ(f.listener->texts(), std::vector<std::string>{"MouseCursorDirty"}) << c.name;
    // Damage is Full only when the viewport actually moved; an unchanged offset leaves it Partial.
    const auto expected_kind = c.offset == c.offset_after ? TermDamage::Kind::Partial : TermDamage::Kind::Full;
    EXPECT_EQ(f.term.damage().kind, expected_kind) << c.name;
  }
}

// After the scroll the vi cursor is clamped into the new viewport. delta(5) shows lines -5 to 18,
// so 20 becomes 18 and -90 becomes -5; top() shows -100 to -77, so 23 becomes -77 while -90 and
// -99 stay.
TEST(TermScroll, ViewportKeepsTheViCursorInView) {
  struct Case {
    std::int32_t vi_line;
    ScrollRequest request;
    std::int32_t expected;
  };
  // 24 lines, 100 lines of history, starting at offset 0.
  const Case cases[] = {
      {20, ScrollRequest::delta(5), 18}, {3, ScrollRequest::delta(5), 3},  {-90, ScrollRequest::delta(5), -5},
      {-90, ScrollRequest::top(), -90},  {-99, ScrollRequest::top(), -99}, {23, ScrollRequest::top(), -77},
  };
  for (const Case& c : cases) {
    TermFixture f;
    f.add_history(100);
    f.term.set_vi_mode_cursor(ViModeCursor{at(c.vi_line, 2)});
    f.term.scroll_viewport(c.request);
    EXPECT_EQ(f.term.vi_mode_cursor().point, at(c.expected, 2)) << c.vi_line << " " << to_string(c.request);
  }
}

TEST(TermScroll, ViewportDragsANonEmptySelectionInViMode) {
  for (const bool vi : {true, false}) {
    for (const bool empty : {true, false}) {
      TermFixture f;
      f.add_history(100);
      if (vi) f.term.toggle_vi_mode();
      f.term.set_vi_mode_cursor(ViModeCursor{at(20, 3)});
      Selection selection(SelectionKind::Simple, at(0, 5), Side::Right);
      if (!empty) selection.update(at(2, 7), Side::Left);
      f.term.set_selection(selection);

      f.term.scroll_viewport(ScrollRequest::delta(10));  // the vi cursor is clamped to line 13

      ASSERT_TRUE(f.term.selection());
      // Only in vi mode with a non-empty selection does the scroll drag the end to the cursor's
      // new point, with the start now Left and the end Right. With vi mode off, or with an empty
      // one-point selection, the selection stays exactly as it was set.
      if (vi && !empty) {
        EXPECT_EQ(f.term.selection()->start(), (Anchor{at(0, 5), Side::Left}));
        EXPECT_EQ(f.term.selection()->end(), (Anchor{at(13, 3), Side::Right}));
      } else {
        EXPECT_EQ(*f.term.selection(), selection) << vi << empty;
      }
    }
  }
}

TEST(TermScroll, ScrollToLine) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::int32_t line;
    std::size_t offset_after;
    bool posts;
  };
  // 24 lines, 100 lines of history.
  const Case cases[] = {
      {"above the viewport: becomes the top row", 0, -30, 30, true},
      {"the topmost line", 0, -100, 100, true},
      {"below the viewport: becomes the bottom row", 30, 5, 18, true},
      {"below the viewport near the bottom", 30, 23, 0, true},
      {"visible", 0, 10, 0, false},
      {"visible while scrolled back", 30, -30, 30, false},
      {"visible on the viewport's last row", 30, -7, 30, false},
  };
  for (const Case& c : cases) {
    TermFixture f;
    f.add_history(100);
    TermTestPeer::grid(f.term).set_display_offset(c.offset);
    f.term.reset_damage();
    f.term.scroll_to_line(Line(c.line));
    EXPECT_EQ(f.term.grid().display_offset(), c.offset_after) << c.name;
    EXPECT_EQ(f.listener->size(), c.posts ? 1u : 0u) << c.name;
    EXPECT_EQ(f.term.damage().kind, c.posts ? TermDamage::Kind::Full : TermDamage::Kind::Partial) << c.name;
  }
}

}  // namespace
}  // namespace vozizu::terminal
