// Erasing, inserting and deleting characters and lines, clearing the scrollback, and DECALN.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "grid_test_support.h"
#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "support/term_text.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::terminal {
namespace {

using testing::feed;
using testing::line_text;
using testing::screen_lines;
using testing::TermFixture;

using testing::at;

using testing::kHuge;

// A terminal with `history` blank history lines whose every screen line is full: line i reads 'a' + i,
// then the digit of each column (modulo 10).
TermFixture filled(TermSize size = TermSize{10, 5}, std::size_t history = 0) {
  TermFixture f(size);
  f.add_history(history);
  for (std::int32_t line = 0; line < static_cast<std::int32_t>(size.screen_lines); ++line) {
    for (std::size_t column = 0; column < size.columns; ++column) {
      const char32_t c = column == 0 ? U'a' + static_cast<char32_t>(line) : U'0' + static_cast<char32_t>(column % 10);
      TermTestPeer::grid(f.term).cell_mut(at(line, column)).c = c;
    }
  }
  return f;
}

Selection selection_over(std::int32_t first, std::int32_t last) {
  // Runs from column 1 of line first to column 3 of line last. The clearing tests below then check
  // whether the selection survives.
  Selection selection(SelectionKind::Simple, at(first, 1), Side::Left);
  selection.update(at(last, 3), Side::Right);
  return selection;
}

TEST(ClearLine, Modes) {
  struct Case {
    const char* name;
    LineEraseMode mode;
    bool wrap_pending;
    std::string line;
    std::vector<LineDamageBounds> damage;
  };
  const Case cases[] = {
      {"right", LineEraseMode::Right, false, "b123", {{1, 4, 9}}},
      {"left", LineEraseMode::Left, false, "     56789", {{1, 0, 4}}},
      {"all", LineEraseMode::All, false, "", {{1, 0, 9}}},
      {"right with a wrap pending does nothing", LineEraseMode::Right, true, "b123456789", {{1, 4, 4}}},
      {"left ignores the pending wrap", LineEraseMode::Left, true, "     56789", {{1, 0, 4}}},
  };
  for (const Case& c : cases) {
    TermFixture f = filled();
    TermTestPeer::grid(f.term).cursor.point = at(1, 4);
    TermTestPeer::grid(f.term).cursor.input_needs_wrap = c.wrap_pending;
    f.term.set_selection(selection_over(1, 3));
    // The damage is read and then reset, so the later check sees only the damage clear_line itself
    // marks.
    f.term.damage();
    f.term.reset_damage();
    f.term.clear_line(c.mode);
    EXPECT_EQ(screen_lines(f.term),
              (std::vector<std::string>{"a123456789", c.line, "c123456789", "d123456789", "e123456789"}))
        << c.name;
    EXPECT_EQ(f.term.damage().damaged_lines(), c.damage) << c.name;
    EXPECT_EQ(f.term.grid().cursor.point, at(1, 4)) << c.name;
    EXPECT_EQ(f.term.grid().cursor.input_needs_wrap, c.wrap_pending) << c.name;
    EXPECT_EQ(f.term.selection().has_value(), c.wrap_pending && c.mode == LineEraseMode::Right) << c.name;
  }
}

TEST(ClearLine, AfterALastColumnCharacterRightKeepsItAndBelowErasesIt) {
  TermFixture f(TermSize{10, 3});
  // Ten characters on ten columns leave the cursor on column 9 with a wrap pending. Right
  // therefore keeps the '9', while Below erases from the cursor's own column and removes it.
  feed(f.term, U"0123456789");
  f.term.clear_line(LineEraseMode::Right);
  EXPECT_EQ(line_text(f.term, 0), "0123456789");
  f.term.clear_screen(ScreenEraseMode::Below);
  EXPECT_EQ(line_text(f.term, 0), "012345678");
}

TEST(ClearLine, KeepsASelectionOnOtherLines) {
  TermFixture f = filled();
  TermTestPeer::grid(f.term).cursor.point = at(1, 4);
  f.term.set_selection(selection_over(3, 2));
  f.term.clear_line(LineEraseMode::All);
  EXPECT_TRUE(f.term.selection());
  f.term.set_selection(selection_over(4, 0));  // anchors in either order
  f.term.clear_line(LineEraseMode::All);
  EXPECT_FALSE(f.term.selection());
}

TEST(ClearScreen, BelowAndAbove) {
  struct Case {
    const char* name;
    ScreenEraseMode mode;
    Point cursor;
    std::vector<std::string> screen;
    std::pair<std::int32_t, std::int32_t> kept_selection;     // lines of a selection that stays
    std::pair<std::int32_t, std::int32_t> dropped_selection;  // lines of a selection that goes
  };
  const Case cases[] = {
      {"below", ScreenEraseMode::Below, at(2, 4), {"a123456789", "b123456789", "c123", "", ""}, {0, 1}, {1, 2}},
      {"below from the last line",
       ScreenEraseMode::Below,
       at(4, 0),
       {"a123456789", "b123456789", "c123456789", "d123456789", ""},
       {0, 3},
       {4, 4}},
      {"above", ScreenEraseMode::Above, at(2, 4), {"", "", "     56789", "d123456789", "e123456789"}, {3, 4}, {2, 3}},
      {"above from line 1",
       ScreenEraseMode::Above,
       at(1, 3),
       {"", "    456789", "c123456789", "d123456789", "e123456789"},
       {2, 4},
       {1, 4}},
      {"above from line 0",
       ScreenEraseMode::Above,
       at(0, 3),
       {"    456789", "b123456789", "c123456789", "d123456789", "e123456789"},
       {1, 4},
       {0, 0}},
  };
  for (const Case& c : cases) {
    for (const bool dropped : {false, true}) {
      TermFixture f = filled();
      TermTestPeer::grid(f.term).cursor.point = c.cursor;
      // A wrap is pending at the start, and the checks below show that clear_screen leaves it
      // pending.
      TermTestPeer::grid(f.term).cursor.input_needs_wrap = true;  // not consulted
      const auto lines = dropped ? c.dropped_selection : c.kept_selection;
      f.term.set_selection(selection_over(lines.first, lines.second));
      f.term.reset_damage();
      f.term.clear_screen(c.mode);
      EXPECT_EQ(screen_lines(f.term), c.screen) << c.name;
      EXPECT_EQ(f.term.selection().has_value(), !dropped) << c.name;
      EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full) << c.name;
      EXPECT_EQ(f.term.grid().cursor.point, c.cursor) << c.name;
      EXPECT_TRUE(f.term.grid().cursor.input_needs_wrap) << c.name;
    }
  }
}

TEST(ClearScreen, AllOnThePrimaryScreenKeepsTheTextInTheHistory) {
  TermFixture f(TermSize{10, 5});
  feed(f.term, U"one\r\ntwo\r\nthree");
  f.term.set_selection(selection_over(0, 0));
  f.term.clear_screen(ScreenEraseMode::All);
  EXPECT_EQ(f.term.grid().history_size(), 3u);
  EXPECT_EQ(line_text(f.term, -3), "one");
  EXPECT_EQ(line_text(f.term, -1), "three");
  EXPECT_EQ(screen_lines(f.term), (std::vector<std::string>(5, "")));
  EXPECT_FALSE(f.term.selection());
  EXPECT_EQ(f.term.grid().cursor.point, at(2, 5));
}

TEST(ClearScreen, AllMovesTheViCursorWithAScrolledBackView) {
  struct Case {
    const char* name;
    std::int32_t vi_line;
    std::int32_t expected;
  };
  // 5 lines of history, viewport 2 lines back; the full screen goes into the history, the view follows.
  const Case cases[] = {
      {"in the history", -1, -6},
      {"on the screen", 3, -2},
      {"at the top of the history", -5, -10},
  };
  for (const Case& c : cases) {
    TermFixture f = filled(TermSize{10, 5}, 5);
    TermTestPeer::grid(f.term).set_display_offset(2);
    f.term.set_vi_mode_cursor(ViModeCursor{at(c.vi_line, 0)});
    f.term.clear_screen(ScreenEraseMode::All);
    EXPECT_EQ(f.term.grid().history_size(), 10u) << c.name;
    EXPECT_EQ(f.term.grid().display_offset(), 7u) << c.name;
    EXPECT_EQ(f.term.vi_mode_cursor().point.line, Line(c.expected)) << c.name;
  }
  // Without a scrolled-back view the vi cursor stays.
  TermFixture f = filled();
  // With no history and a display offset of 0, the vi cursor keeps its point after the clear.
  f.term.set_vi_mode_cursor(ViModeCursor{at(3, 0)});
  f.term.clear_screen(ScreenEraseMode::All);
  EXPECT_EQ(f.term.vi_mode_cursor().point, at(3, 0));
}

TEST(ClearScreen, AllOnTheAlternateScreenKeepsNoHistory) {
  TermFixture f = filled();
  f.term.swap_alt();
  feed(f.term, U"alt");
  TermTestPeer::grid(f.term).cursor.template_.bg = Color(ColorSlot::Blue);
  f.term.clear_screen(ScreenEraseMode::All);
  EXPECT_EQ(f.term.grid().history_size(), 0u);
  EXPECT_EQ(screen_lines(f.term), (std::vector<std::string>(5, "")));
  EXPECT_EQ(f.term.grid()[at(4, 9)].bg, Color(ColorSlot::Blue));
  // The inactive primary grid also keeps no history, so clearing the alternate screen pushes
  // nothing into the primary screen's history.
  EXPECT_EQ(f.term.inactive_grid().history_size(), 0u);
}

TEST(ClearScreen, Saved) {
  // Without scrollback nothing but the damage changes.
  TermFixture f = filled();
  f.term.set_selection(selection_over(0, 1));
  f.term.reset_damage();
  // With an empty scrollback, Saved leaves the text and the selection alone but still marks full
  // damage.
  f.term.clear_screen(ScreenEraseMode::Saved);
  EXPECT_EQ(line_text(f.term, 0), "a123456789");
  EXPECT_TRUE(f.term.selection());
  EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full);

  struct Case {
    const char* name;
    std::int32_t first;
    std::int32_t last;
    bool kept;
  };
  const Case cases[] = {
      {"a selection on the screen stays", 0, 2, true},
      {"a selection reaching into the history goes", -2, 1, false},
      {"a selection wholly in the history goes", -3, -1, false},
  };
  for (const Case& c : cases) {
    TermFixture g = filled(TermSize{10, 5}, 10);
    TermTestPeer::grid(g.term).set_display_offset(4);
    g.term.set_vi_mode_cursor(ViModeCursor{at(-6, 2)});
    g.term.set_selection(selection_over(c.first, c.last));
    g.term.clear_screen(ScreenEraseMode::Saved);
    EXPECT_EQ(g.term.grid().history_size(), 0u) << c.name;
    EXPECT_EQ(g.term.grid().display_offset(), 0u) << c.name;
    EXPECT_EQ(g.term.vi_mode_cursor().point, at(0, 2)) << c.name;
    EXPECT_EQ(g.term.selection().has_value(), c.kept) << c.name;
    EXPECT_EQ(line_text(g.term, 4), "e123456789") << c.name;
  }
}

TEST(EraseChars, Ranges) {
  struct Case {
    const char* name;
    std::size_t column;
    std::size_t count;
    std::string line;
  };
  const Case cases[] = {
      {"three at column 4", 4, 3, "a123   789"},
      {"past the end", 7, 100, "a123456"},
      {"the largest count", 0, kHuge, ""},
      {"the last column", 9, 1, "a12345678"},
  };
  for (const Case& c : cases) {
    TermFixture f = filled();
    TermTestPeer::grid(f.term).cursor.point = at(1, c.column);
    f.term.set_selection(selection_over(1, 1));
    f.term.damage();
    f.term.reset_damage();
    f.term.erase_chars(c.count);
    std::string expected = c.line;
    expected[0] = 'b';
    // An empty line has no character 0 to replace, so it is expected as the empty string.
    if (c.line.empty()) expected = "";
    EXPECT_EQ(line_text(f.term, 1), expected) << c.name;
    // Unlike clear_line, erase_chars keeps a selection on the erased line.
    EXPECT_TRUE(f.term.selection()) << c.name << ": the selection stays";
    EXPECT_EQ(f.term.grid().cursor.point, at(1, c.column)) << c.name;
  }
  // On 80 columns, 100 characters at column 75 erase 75 to 79 and damage only those.
  TermFixture f = filled(TermSize{80, 3});
  TermTestPeer::grid(f.term).cursor.point = at(0, 75);
  f.term.damage();
  f.term.reset_damage();
  f.term.erase_chars(100);
  EXPECT_EQ(line_text(f.term, 0).size(), 75u);
  EXPECT_EQ(f.term.damage().damaged_lines(), (std::vector<LineDamageBounds>{{0, 75, 79}}));
}

TEST(DeleteAndInsertChars, Ranges) {
  struct Case {
    const char* name;
    bool insert;
    std::size_t column;
    std::size_t count;
    std::string line;
  };
  // Deleting 3 at column 2 of "b123456789" pulls "56789" left to give "b156789". Inserting 3 at
  // column 2 pushes "789" off the end to give "b1   23456".
  const Case cases[] = {
      {"delete 3 at column 2", false, 2, 3, "b156789"},   {"delete past the end", false, 7, 20, "b123456"},
      {"delete the largest count", false, 1, kHuge, "b"}, {"delete at the last column", false, 9, 1, "b12345678"},
      {"insert 3 at column 2", true, 2, 3, "b1   23456"}, {"insert past the end", true, 8, 5, "b1234567"},
      {"insert the largest count", true, 1, kHuge, "b"},  {"insert at the last column", true, 9, 1, "b12345678"},
  };
  for (const Case& c : cases) {
    TermFixture f = filled();
    TermTestPeer::grid(f.term).cursor.point = at(1, c.column);
    TermTestPeer::grid(f.term).cursor.input_needs_wrap = true;
    f.term.damage();
    f.term.reset_damage();
    if (c.insert) {
      f.term.insert_blank(c.count);
    } else {
      f.term.delete_chars(c.count);
    }
    EXPECT_EQ(line_text(f.term, 1), c.line) << c.name;
    // Both operations damage the whole line, columns 0 to 9, whatever the count. They also keep
    // the pending wrap and an occupancy of 10.
    EXPECT_EQ(f.term.damage().damaged_lines(), (std::vector<LineDamageBounds>{{1, 0, 9}})) << c.name;
    EXPECT_EQ(f.term.grid().cursor.point, at(1, c.column)) << c.name;
    EXPECT_TRUE(f.term.grid().cursor.input_needs_wrap) << c.name;
    EXPECT_EQ(f.term.grid()[Line(1)].occ(), 10u) << c.name;
  }
}

TEST(DeleteAndInsertChars, CellsMoveWhole) {
  TermFixture f(TermSize{10, 2});
  // The template is bold with a hyperlink while "ab" plus a combining mark is typed, so 'b' holds
  // the mark in its zero-width list. The template is reset afterwards so the inserted blanks are
  // plain.
  Cell& tmpl = TermTestPeer::grid(f.term).cursor.template_;
  tmpl.flags = CellFlags::BOLD;
  tmpl.set_hyperlink(CellHyperlink("id", "uri"));
  feed(f.term, U"ab\u0301");
  tmpl = Cell{};
  TermTestPeer::grid(f.term).cursor.point = at(0, 0);
  // Inserting 3 blanks at column 0 moves 'b' from column 1 to column 4, with its flags, mark and
  // hyperlink. Deleting 3 brings it back to column 1.
  f.term.insert_blank(3);
  const Cell& moved = f.term.grid()[at(0, 4)];
  EXPECT_EQ(moved.c, U'b');
  EXPECT_EQ(moved.flags, CellFlags::BOLD);
  EXPECT_EQ(moved.zerowidth().size(), 1u);
  ASSERT_TRUE(moved.extra && moved.extra->hyperlink);
  EXPECT_EQ(moved.extra->hyperlink->uri(), "uri");

  f.term.delete_chars(3);
  EXPECT_EQ(line_text(f.term, 0), "ab\u0301");
  EXPECT_EQ(f.term.grid()[at(0, 1)].flags, CellFlags::BOLD);
}

TEST(DeleteAndInsertChars, EightyColumnExamples) {
  struct Case {
    const char* name;
    std::function<void(Term&)> op;
    std::size_t column;
    std::vector<std::pair<std::size_t, char32_t>> cells;
  };
  // Row 0 of the filled 80-column terminal: 'a' then the digits of the column.
  const Case cases[] = {
      {"delete 20 at 70", [](Term& t) { t.delete_chars(20); }, 70, {{69, U'9'}, {70, U' '}, {79, U' '}}},
      {"delete 3 at 70",
       [](Term& t) { t.delete_chars(3); },
       70,
       {{69, U'9'}, {70, U'3'}, {76, U'9'}, {77, U' '}, {79, U' '}}},
      {"insert 5 at 78", [](Term& t) { t.insert_blank(5); }, 78, {{77, U'7'}, {78, U' '}, {79, U' '}}},
  };
  for (const Case& c : cases) {
    TermFixture f = filled(TermSize{80, 2});
    TermTestPeer::grid(f.term).cursor.point = at(0, c.column);
    c.op(f.term);
    for (const auto& [column, ch] : c.cells) EXPECT_EQ(f.term.grid()[at(0, column)].c, ch) << c.name << " " << column;
  }
}

TEST(DeleteAndInsertLines, InsideAndOutsideTheRegion) {
  struct Case {
    const char* name;
    bool insert;
    std::int32_t cursor_line;
    std::size_t count;
    std::u32string marks;  // first cell of every screen line afterwards
  };
  // 16 lines marked 'a'..'p', region 5..11 (lines f..k).
  const Case cases[] = {
      {"delete above the region does nothing", false, 2, 1, U"abcdefghijklmnop"},
      {"insert above the region does nothing", true, 2, 1, U"abcdefghijklmnop"},
      {"delete below the region does nothing", false, 12, 1, U"abcdefghijklmnop"},
      {"delete 1 in the region", false, 7, 1, U"abcdefgijk lmnop"},
      {"delete 10 from line 8 blanks 8 to 10", false, 8, 10, U"abcdefgh   lmnop"},
      {"delete the largest count", false, 5, kHuge, U"abcde      lmnop"},
      {"insert 2 at line 8", true, 8, 2, U"abcdefgh  ilmnop"},
      {"insert the largest count", true, 5, kHuge, U"abcde      lmnop"},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 16});
    for (std::int32_t i = 0; i < 16; ++i)
      TermTestPeer::grid(f.term).cell_mut(at(i, 0)).c = U'a' + static_cast<char32_t>(i);
    TermTestPeer::scroll_region(f.term) = LineRange{Line(5), Line(11)};
    TermTestPeer::grid(f.term).cursor.point = at(c.cursor_line, 3);
    if (c.insert) {
      f.term.insert_blank_lines(c.count);
    } else {
      f.term.delete_lines(c.count);
    }
    // The u32string is compared with == and printed through utf8 for the failure message.
    EXPECT_TRUE(testing::screen_text(f.term.grid()) == c.marks)
        << c.name << ": " << testing::utf8(testing::screen_text(f.term.grid()));
    EXPECT_EQ(f.term.grid().cursor.point, at(c.cursor_line, 3)) << c.name;
    EXPECT_EQ(f.term.grid().history_size(), 0u) << c.name;
  }
}

TEST(DeleteAndInsertLines, DeletingAtTheTopOfTheScreenFeedsTheHistory) {
  TermFixture f = filled();
  f.term.delete_lines(2);
  EXPECT_EQ(f.term.grid().history_size(), 2u);
  EXPECT_EQ(line_text(f.term, -2), "a123456789");
  EXPECT_EQ(screen_lines(f.term), (std::vector<std::string>{"c123456789", "d123456789", "e123456789", "", ""}));
}

TEST(Erase, TheBlankCellTakesOnlyTheTemplateBackground) {
  struct Case {
    const char* name;
    std::function<void(Term&)> op;
    Point erased;
  };
  const Case cases[] = {
      {"clear line right", [](Term& t) { t.clear_line(LineEraseMode::Right); }, at(2, 8)},
      {"clear line left", [](Term& t) { t.clear_line(LineEraseMode::Left); }, at(2, 0)},
      {"clear line all", [](Term& t) { t.clear_line(LineEraseMode::All); }, at(2, 9)},
      {"clear below", [](Term& t) { t.clear_screen(ScreenEraseMode::Below); }, at(4, 9)},
      {"clear above", [](Term& t) { t.clear_screen(ScreenEraseMode::Above); }, at(0, 9)},
      {"clear all", [](Term& t) { t.clear_screen(ScreenEraseMode::All); }, at(3, 3)},
      {"erase chars", [](Term& t) { t.erase_chars(2); }, at(2, 5)},
      {"delete chars", [](Term& t) { t.delete_chars(2); }, at(2, 9)},
      {"insert blanks", [](Term& t) { t.insert_blank(2); }, at(2, 5)},
      {"delete lines", [](Term& t) { t.delete_lines(1); }, at(4, 0)},
      {"insert lines", [](Term& t) { t.insert_blank_lines(1); }, at(2, 0)},
  };
  for (const Case& c : cases) {
    TermFixture f = filled();
    Cell& tmpl = TermTestPeer::grid(f.term).cursor.template_;
    tmpl.fg = Color(ColorSlot::Green);
    tmpl.bg = Color(ColorSlot::Red);
    tmpl.flags = CellFlags::BOLD | CellFlags::UNDERLINE;
    tmpl.set_underline_color(Color(ColorSlot::Blue));
    tmpl.set_hyperlink(CellHyperlink("id", "uri"));
    TermTestPeer::grid(f.term).cursor.point = at(2, 4);
    c.op(f.term);
    // Only the template's background carries over. Foreground, flags, underline colour and
    // hyperlink all fall back to the defaults.
    const Cell& cell = f.term.grid()[c.erased];
    EXPECT_EQ(cell.c, U' ') << c.name;
    EXPECT_EQ(cell.fg, Color(ColorSlot::Foreground)) << c.name;
    EXPECT_EQ(cell.bg, Color(ColorSlot::Red)) << c.name;
    EXPECT_EQ(cell.flags, CellFlags::None) << c.name;
    EXPECT_FALSE(cell.extra) << c.name;
  }
}

TEST(Erase, WideCharactersAreNotRepaired) {
  TermFixture f(TermSize{10, 2});
  feed(f.term, U"a\u4e2db");
  // The wide character fills column 1, and its spacer fills column 2. Erasing column 1 leaves the
  // spacer in place.
  TermTestPeer::grid(f.term).cursor.point = at(0, 1);
  f.term.erase_chars(1);
  EXPECT_EQ(f.term.grid()[at(0, 1)].flags, CellFlags::None);
  EXPECT_EQ(f.term.grid()[at(0, 2)].flags, CellFlags::WIDE_CHAR_SPACER);
}

TEST(Erase, Decaln) {
  TermFixture f = filled();
  TermTestPeer::grid(f.term).cursor.template_.bg = Color(ColorSlot::Red);
  TermTestPeer::grid(f.term).cell_mut(at(1, 1)).flags = CellFlags::INVERSE;
  TermTestPeer::grid(f.term).cursor.point = at(3, 7);
  f.term.set_selection(selection_over(0, 1));
  TermTestPeer::scroll_region(f.term) = LineRange{Line(1), Line(3)};
  f.term.reset_damage();
  f.term.decaln();
  EXPECT_EQ(screen_lines(f.term), (std::vector<std::string>(5, "EEEEEEEEEE")));
  Cell expected;
  expected.c = U'E';
  for (std::int32_t line = 0; line < 5; ++line) {
    for (std::size_t column = 0; column < 10; ++column) EXPECT_EQ(f.term.grid()[at(line, column)], expected);
  }
  EXPECT_EQ(f.term.grid().cursor.point, at(3, 7));
  EXPECT_TRUE(f.term.selection());
  EXPECT_EQ(f.term.scroll_region(), (LineRange{Line(1), Line(3)}));
  EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full);
}

TEST(Erase, LogRecords) {
  struct Case {
    std::function<void(Term&)> op;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {[](Term& t) { t.clear_line(LineEraseMode::Right); }, {"Clearing line: Right"}},
      {[](Term& t) { t.clear_line(LineEraseMode::Left); }, {"Clearing line: Left"}},
      {[](Term& t) { t.clear_screen(ScreenEraseMode::Below); }, {"Clearing screen: Below"}},
      {[](Term& t) { t.clear_screen(ScreenEraseMode::Above); }, {"Clearing screen: Above"}},
      {[](Term& t) { t.clear_screen(ScreenEraseMode::Saved); }, {"Clearing screen: Saved"}},
      {[](Term& t) { t.erase_chars(3); }, {"Erasing chars: count=3, col=4"}},
      {[](Term& t) { t.delete_chars(3); }, {}},
      {[](Term& t) { t.insert_blank(3); }, {}},
      {[](Term& t) { t.delete_lines(100); }, {"Deleting 3 lines", "Scrolling up relative: origin=2, lines=3"}},
      {[](Term& t) { t.insert_blank_lines(7); },
       {"Inserting blank 7 lines", "Scrolling down relative: origin=2, lines=7"}},
      {[](Term& t) { t.decaln(); }, {"Decalnning"}},
  };
  for (const Case& c : cases) {
    TermFixture f = filled();
    TermTestPeer::grid(f.term).cursor.point = at(2, 4);
    // The capture collects only records emitted while it is in scope, so the setup done by
    // filled() leaves no records.
    log::ScopedCapture capture;
    c.op(f.term);
    std::vector<std::string> texts;
    for (const auto& record : capture.records()) {
      EXPECT_EQ(record.level, log::Level::Trace) << record.text;
      EXPECT_EQ(record.target, "vozizu_terminal::term") << record.text;
      texts.push_back(record.text);
    }
    EXPECT_EQ(texts, c.texts);
  }
}

}  // namespace
}  // namespace vozizu::terminal
