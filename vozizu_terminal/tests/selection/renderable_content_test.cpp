// What the display reads once per frame.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "selection/grid_text.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/renderable/renderable_content.h"
#include "vozizu/terminal/selection/selection.h"

namespace vozizu::terminal {
namespace {

using testing::pt;
using testing::TextFixture;

// `cursor_style` is set through the peer as though the program had asked for it, and `vi_style`
// through the options. `show_cursor` false clears SHOW_CURSOR.
struct ShapeCase {
  const char* name;
  bool vi_mode;
  bool show_cursor;
  std::optional<CursorShape> cursor_style;
  std::optional<CursorShape> vi_style;
  CursorShape expected;
};

// The table gives an order of choice. Outside vi mode a hidden cursor draws as Hidden; otherwise
// the peer's style beats the default. In vi mode the vi style beats the peer's, which beats the
// default, and a cleared SHOW_CURSOR does not hide the cursor.
TEST(VisibleContentTest, PicksTheDrawnCursorShape) {
  const ShapeCase cases[] = {
      {"shown: the default style", false, true, std::nullopt, std::nullopt, CursorShape::Underline},
      {"shown: the peer's style wins", false, true, CursorShape::Beam, CursorShape::Block, CursorShape::Beam},
      {"hidden by the peer", false, false, CursorShape::Beam, std::nullopt, CursorShape::Hidden},
      {"vi mode: the vi style", true, true, CursorShape::Beam, CursorShape::Block, CursorShape::Block},
      {"vi mode: the peer's style without a vi style", true, true, CursorShape::Beam, std::nullopt, CursorShape::Beam},
      {"vi mode: the default style", true, true, std::nullopt, std::nullopt, CursorShape::Underline},
      {"vi mode shows the cursor the peer hid", true, false, std::nullopt, CursorShape::Block, CursorShape::Block},
  };
  for (const ShapeCase& c : cases) {
    TermOptions options = TextFixture::options();
    // Underline is used by no case as an input shape, so an expected Underline can only come from
    // this default.
    options.default_cursor_style = CursorStyle{CursorShape::Underline, false};
    if (c.vi_style) options.vi_mode_cursor_style = CursorStyle{*c.vi_style, false};
    testing::TermFixture f(TermSize{10, 4}, options);
    if (c.cursor_style) TermTestPeer::cursor_style(f.term) = CursorStyle{*c.cursor_style, true};
    if (!c.show_cursor) TermTestPeer::mode(f.term) &= ~TermMode::SHOW_CURSOR;
    if (c.vi_mode) f.term.toggle_vi_mode();
    EXPECT_EQ(visible_content(f.term).cursor.shape, c.expected) << c.name;
  }
}

// The cursor on a spacer is reported at the wide character's first column: 中 spans (1,1)-(1,2), so
// (1,2) becomes (1,1). On a plain cell such as (1,3) it is unchanged.
TEST(VisibleContentTest, ReportsTheCursorOnAWideCharactersFirstColumn) {
  TextFixture f(10, 4);
  f.text(1, U"a中b");
  TermTestPeer::grid(f.term).cursor.point = pt(1, 2);  // the spacer
  EXPECT_EQ(visible_content(f.term).cursor.point, pt(1, 1));
  TermTestPeer::grid(f.term).cursor.point = pt(1, 3);
  EXPECT_EQ(visible_content(f.term).cursor.point, pt(1, 3));

  // In vi mode the vi cursor is drawn instead, adjusted the same way.
  f.term.toggle_vi_mode();
  f.term.set_vi_mode_cursor(ViModeCursor{pt(1, 2)});
  EXPECT_EQ(visible_content(f.term).cursor.point, pt(1, 1));
}

// Four columns, five screen lines and ten history lines. Scrolled up by 3, the viewport shows
// lines -3 through 1, which is 20 cells from (-3,0) to (1,3).
TEST(VisibleContentTest, IteratesOverTheViewport) {
  TextFixture f(4, 5, 10);
  f.term.scroll_viewport(ScrollRequest::delta(3));
  VisibleContent content = visible_content(f.term);
  EXPECT_EQ(content.display_offset, 3u);

  std::vector<Point> points;
  while (const std::optional<IndexedCell> cell = content.display_iter.next()) points.push_back(cell->point);
  ASSERT_EQ(points.size(), 5u * 4u);
  EXPECT_EQ(points.front(), pt(-3, 0));
  EXPECT_EQ(points.back(), pt(5 - 4, 3));  // the last cell of screen line lines - 4
}

// With four history lines, scrolling to the top puts line -4 first.
TEST(VisibleContentTest, IteratesOverTheWholeHistoryWhenScrolledToTheTop) {
  TextFixture f(3, 2, 4);
  f.term.scroll_viewport(ScrollRequest::top());
  VisibleContent content = visible_content(f.term);
  const std::optional<IndexedCell> first = content.display_iter.next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->point, pt(-4, 0));
}

// The viewport as the display would colour it: '#' for a selected cell, '.' for any other.
std::vector<std::string> selected_cells(const Term& term) {
  VisibleContent content = visible_content(term);
  std::vector<std::string> rows;
  while (const std::optional<IndexedCell> cell = content.display_iter.next()) {
    // This relies on the iterator going row by row, each row starting at column 0, so each column
    // 0 cell opens a new string.
    if (cell->point.column.value == 0) rows.emplace_back();
    const bool selected =
        content.selection &&
        content.selection->contains_cell(cell->point, cell->cell->flags, content.cursor.point, content.cursor.shape);
    rows.back() += selected ? '#' : '.';
  }
  return rows;
}

TEST(VisibleContentTest, AScreenWithASelectionAndABlockCursorOnItsEnd) {
  TextFixture f(6, 3);
  // In six columns, "ab中de" puts 中 at (0,2) and its spacer at (0,3). The selection runs from the
  // spacer's left half to the right half of (1,1).
  f.text(0, U"ab中de").text(1, U"fg");
  Selection selection(SelectionKind::Simple, pt(0, 3), Side::Left);  // on the spacer of 中
  selection.update(pt(1, 1), Side::Right);
  f.term.set_selection(selection);
  TermTestPeer::grid(f.term).cursor.point = pt(1, 1);
  // The wide character counts as selected through its spacer; the cursor cell is drawn unselected.
  EXPECT_EQ(selected_cells(f.term), (std::vector<std::string>{"..####", "#.....", "......"}));

  // A beam does not cover the cell, so (1,1) is drawn selected again.
  TermTestPeer::cursor_style(f.term) = CursorStyle{CursorShape::Beam, false};
  EXPECT_EQ(selected_cells(f.term), (std::vector<std::string>{"..####", "##....", "......"}));
}

TEST(VisibleContentTest, CarriesTheSelectionRangeColoursAndMode) {
  TextFixture f(10, 4);
  f.text(0, U"hello world");
  TermTestPeer::colors(f.term)[ColorSlot::Cursor] = Rgb{1, 2, 3};
  EXPECT_EQ(visible_content(f.term).selection, std::nullopt);

  Selection selection(SelectionKind::Simple, pt(0, 1), Side::Left);
  selection.update(pt(1, 0), Side::Right);
  f.term.set_selection(selection);
  const VisibleContent content = visible_content(f.term);
  // The range runs from (0,1) to (1,0), with its third field false for this simple selection.
  EXPECT_EQ(content.selection, (SelectionRange{pt(0, 1), pt(1, 0), false}));
  // `colors` points at the terminal's own table, so the colour set through the peer is read
  // through it.
  EXPECT_EQ(content.colors, &f.term.colors());
  EXPECT_EQ((*content.colors)[ColorSlot::Cursor], (Rgb{1, 2, 3}));
  EXPECT_EQ(content.mode, f.term.mode());

  // An empty selection draws nothing.
  f.term.set_selection(Selection(SelectionKind::Simple, pt(0, 1), Side::Left));
  // A selection with only an anchor and no update is empty, so no range is reported.
  EXPECT_EQ(visible_content(f.term).selection, std::nullopt);
}

}  // namespace
}  // namespace vozizu::terminal
