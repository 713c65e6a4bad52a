// Cursor movement, tab stops, the scrolling region, the saved cursor and the line feed.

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
#include "vozizu/terminal/term/charset.h"

namespace vozizu::terminal {
namespace {

using testing::feed;
using testing::line_text;
using testing::TermFixture;

using testing::at;

using testing::kHuge;

// An 80x24 terminal with the cursor at `cursor`, the scrolling region 5..11 (1-based 6..11) when
// `region` is set, and origin mode when `origin` is set.
struct StartState {
  Point cursor;
  bool region = false;
  bool origin = false;
};

TermFixture make(const StartState& setup) {
  TermFixture f;
  if (setup.region) TermTestPeer::scroll_region(f.term) = LineRange{Line(5), Line(11)};
  if (setup.origin) TermTestPeer::mode(f.term) |= TermMode::ORIGIN;
  TermTestPeer::grid(f.term).cursor.point = setup.cursor;
  TermTestPeer::grid(f.term).cursor.input_needs_wrap = true;
  return f;
}

TEST(CursorMoves, TableOfMoves) {
  struct Case {
    const char* name;
    StartState setup;
    std::function<void(Term&)> move;
    Point expected;
  };
  const Case cases[] = {
      {"forward by 1000", {at(3, 10)}, [](Term& t) { t.move_forward(1000); }, at(3, 79)},
      {"forward by the largest count", {at(3, 10)}, [](Term& t) { t.move_forward(kHuge); }, at(3, 79)},
      {"forward in origin mode keeps the line", {at(3, 10), true, true}, [](Term& t) { t.move_forward(5); }, at(3, 15)},
      {"backward by 1000", {at(3, 10)}, [](Term& t) { t.move_backward(1000); }, at(3, 0)},
      {"backward by the largest count", {at(3, 10)}, [](Term& t) { t.move_backward(kHuge); }, at(3, 0)},
      {"backward by 3", {at(3, 10)}, [](Term& t) { t.move_backward(3); }, at(3, 7)},
      {"up stops at line 0", {at(2, 4)}, [](Term& t) { t.move_up(5); }, at(0, 4)},
      {"up by the largest count", {at(2, 4)}, [](Term& t) { t.move_up(kHuge); }, at(0, 4)},
      {"down stops at the last line", {at(20, 4)}, [](Term& t) { t.move_down(kHuge); }, at(23, 4)},
      {"down ignores the region outside origin mode", {at(7, 4), true}, [](Term& t) { t.move_down(10); }, at(17, 4)},
      {"up and carriage return", {at(7, 4)}, [](Term& t) { t.move_up_and_cr(2); }, at(5, 0)},
      {"down and carriage return", {at(7, 4)}, [](Term& t) { t.move_down_and_cr(2); }, at(9, 0)},
      {"origin mode: up by 1 from line 7", {at(7, 4), true, true}, [](Term& t) { t.move_up(1); }, at(6, 4)},
      {"origin mode: up past the region's top goes to line 0",
       {at(7, 4), true, true},
       [](Term& t) { t.move_up(100); },
       at(0, 4)},
      {"origin mode: down stops at the region's last line",
       {at(7, 4), true, true},
       [](Term& t) { t.move_down(100); },
       at(10, 4)},
      {"origin mode: a cursor below the region is pulled up",
       {at(20, 4), true, true},
       [](Term& t) { t.move_down(1); },
       at(10, 4)},
      {"origin mode: column from line 7 stays on line 7",
       {at(7, 4), true, true},
       [](Term& t) { t.goto_col(Column(3)); },
       at(7, 3)},
      {"goto_col clamps to the last column", {at(7, 4)}, [](Term& t) { t.goto_col(Column(kHuge)); }, at(7, 79)},
      {"goto the origin", {at(7, 4)}, [](Term& t) { t.goto_(Line(0), Column(0)); }, at(0, 0)},
      {"goto past the bottom", {at(7, 4)}, [](Term& t) { t.goto_(Line(100), Column(0)); }, at(23, 0)},
      {"origin mode: goto the origin", {at(7, 4), true, true}, [](Term& t) { t.goto_(Line(0), Column(0)); }, at(5, 0)},
      {"origin mode: goto past the region",
       {at(7, 4), true, true},
       [](Term& t) { t.goto_(Line(100), Column(0)); },
       at(10, 0)},
      {"goto extreme values",
       {at(7, 4), true, true},
       [](Term& t) { t.goto_(Line(std::numeric_limits<std::int32_t>::max()), Column(kHuge)); },
       at(10, 79)},
      {"goto negative lines",
       {at(7, 4), true, true},
       [](Term& t) { t.goto_(Line(std::numeric_limits<std::int32_t>::min()), Column(2)); },
       at(0, 2)},
      {"goto_line keeps the column", {at(7, 4), true, true}, [](Term& t) { t.goto_line(Line(2)); }, at(7, 4)},
  };
  // Every move, whatever its case, must clear the pending wrap.
  for (const Case& c : cases) {
    TermFixture f = make(c.setup);
    c.move(f.term);
    EXPECT_EQ(f.term.grid().cursor.point, c.expected) << c.name;
    EXPECT_FALSE(f.term.grid().cursor.input_needs_wrap) << c.name;
  }
}

TEST(CursorMoves, DamageOldAndNewPositions) {
  struct Case {
    const char* name;
    std::function<void(Term&)> move;
    std::vector<LineDamageBounds> damage;
  };
  const Case cases[] = {
      {"forward damages the columns passed", [](Term& t) { t.move_forward(4); }, {{3, 10, 14}}},
      {"backward damages the columns passed", [](Term& t) { t.move_backward(4); }, {{3, 6, 10}}},
      {"goto damages both cells", [](Term& t) { t.goto_(Line(5), Column(2)); }, {{3, 10, 10}, {5, 2, 2}}},
      {"restore damages both cells", [](Term& t) { t.restore_cursor_position(); }, {{0, 0, 0}, {3, 10, 10}}},
  };
  for (const Case& c : cases) {
    TermFixture f = make({at(3, 10)});
    f.term.damage();
    f.term.reset_damage();
    TermTestPeer::damage_state(f.term).last_cursor = at(3, 10);
    c.move(f.term);
    EXPECT_EQ(f.term.damage().damaged_lines(), c.damage) << c.name;
  }
}

// goto_line writes its own record and then a goto_ record with column 0. set_scrolling_region logs
// the top as 0-based (2 becomes 1) and the bottom as given, then logs the goto to the origin.
TEST(CursorMoves, LogRecords) {
  struct Case {
    std::function<void(Term&)> op;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {[](Term& t) { t.move_forward(3); }, {"Moving forward: 3"}},
      {[](Term& t) { t.move_backward(2); }, {"Moving backward: 2"}},
      {[](Term& t) { t.move_up(4); }, {"Moving up: 4"}},
      {[](Term& t) { t.move_down(5); }, {"Moving down: 5"}},
      {[](Term& t) { t.move_up_and_cr(6); }, {"Moving up and cr: 6"}},
      {[](Term& t) { t.move_down_and_cr(7); }, {"Moving down and cr: 7"}},
      {[](Term& t) { t.goto_(Line(-3), Column(500)); }, {"Going to: line=-3, col=500"}},
      {[](Term& t) { t.goto_col(Column(9)); }, {"Going to column: 9"}},
      {[](Term& t) { t.goto_line(Line(8)); }, {"Going to line: 8", "Going to: line=8, col=0"}},
      {[](Term& t) { t.clear_tabs(TabClearMode::Current); }, {"Clearing tabs: Current"}},
      {[](Term& t) { t.clear_tabs(TabClearMode::All); }, {"Clearing tabs: All"}},
      {[](Term& t) { t.move_forward_tabs(2); }, {"Moving forward 2 tabs"}},
      {[](Term& t) { t.move_backward_tabs(65535); }, {"Moving backward 65535 tabs"}},
      {[](Term& t) { t.set_scrolling_region(2, 100); },
       {"Setting scrolling region: (1;100)", "Going to: line=0, col=0"}},
      {[](Term& t) { t.save_cursor_position(); }, {"Saving cursor position"}},
      {[](Term& t) { t.restore_cursor_position(); }, {"Restoring cursor position"}},
      {[](Term& t) { t.linefeed(); }, {"Linefeed"}},
  };
  // Every record must be at Trace under the terminal target, and the texts must match in order, so
  // any extra record also fails the case.
  for (const Case& c : cases) {
    log::ScopedCapture capture;
    TermFixture f;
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

// Tab moves never write a cell and keep the pending wrap. Forward from a column past the last stop
// goes to column 79. A stop under the cursor does not count when moving backward, so moving back
// from 16 lands on 8, and with no stops at all a backward move stays put.
TEST(TabStops, Moves) {
  // Stops only at 0, 8 and 16 on 80 columns.
  auto stops_at_0_8_16 = [](Term& term) {
    // Clearing columns 24, 32, and so on up to 72 leaves only the default stops at 0, 8 and 16.
    for (std::size_t column = 24; column < 80; column += 8) TermTestPeer::tabs(term).set(Column(column), false);
  };
  struct Case {
    const char* name;
    bool clear_all;
    std::size_t from;
    std::function<void(Term&)> move;
    std::size_t expected;
  };
  const Case cases[] = {
      {"forward from 3", false, 3, [](Term& t) { t.move_forward_tabs(1); }, 8},
      {"forward from 17 goes to the last column", false, 17, [](Term& t) { t.move_forward_tabs(1); }, 79},
      {"forward twice from 3", false, 3, [](Term& t) { t.move_forward_tabs(2); }, 16},
      {"forward by the largest count", false, 3, [](Term& t) { t.move_forward_tabs(65535); }, 79},
      {"backward from 20", false, 20, [](Term& t) { t.move_backward_tabs(1); }, 16},
      {"backward from a stop", false, 16, [](Term& t) { t.move_backward_tabs(1); }, 8},
      {"backward by the largest count", false, 20, [](Term& t) { t.move_backward_tabs(65535); }, 0},
      {"no stops: forward goes to the last column", true, 3, [](Term& t) { t.move_forward_tabs(1); }, 79},
      {"no stops: backward stays", true, 3, [](Term& t) { t.move_backward_tabs(1); }, 3},
  };
  for (const Case& c : cases) {
    TermFixture f;
    stops_at_0_8_16(f.term);
    if (c.clear_all) f.term.clear_tabs(TabClearMode::All);
    TermTestPeer::grid(f.term).cursor.point = at(2, c.from);
    TermTestPeer::grid(f.term).cursor.input_needs_wrap = true;
    const Cell before = f.term.grid()[at(2, c.from)];
    c.move(f.term);
    EXPECT_EQ(f.term.grid().cursor.point, at(2, c.expected)) << c.name;
    EXPECT_TRUE(f.term.grid().cursor.input_needs_wrap) << c.name << ": the pending wrap stays";
    EXPECT_EQ(f.term.grid()[at(2, c.from)], before) << c.name << ": no cell is written";
  }
}

// Clearing Current removes only the stop under the cursor at column 8, so a forward tab from
// column 3 skips to 16. Clearing All removes every stop and does not move the cursor.
TEST(TabStops, ClearCurrentAndAll) {
  TermFixture f;
  TermTestPeer::grid(f.term).cursor.point = at(0, 8);
  f.term.clear_tabs(TabClearMode::Current);
  EXPECT_FALSE(f.term.tabs()[Column(8)]);
  EXPECT_TRUE(f.term.tabs()[Column(16)]);
  TermTestPeer::grid(f.term).cursor.point = at(0, 3);
  f.term.move_forward_tabs(1);
  EXPECT_EQ(f.term.grid().cursor.point, at(0, 16));

  f.term.clear_tabs(TabClearMode::All);
  for (std::size_t column = 0; column < 80; ++column) EXPECT_FALSE(f.term.tabs()[Column(column)]) << column;
  EXPECT_EQ(f.term.grid().cursor.point, at(0, 16));
}

TEST(ScrollingRegion, AcceptAndReject) {
  struct Case {
    const char* name;
    std::size_t top;
    std::optional<std::size_t> bottom;
    bool origin;
    LineRange region;
    Point cursor;
    log::CapturedRecord record;
  };
  const std::string target = "vozizu_terminal::term";
  const LineRange whole{Line(0), Line(24)};
  const Point untouched = at(7, 7);
  const Case cases[] = {
      {"top after bottom",
       5,
       3,
       false,
       whole,
       untouched,
       {log::Level::Debug, target, "Invalid scrolling region: (5;3)"}},
      {"top equals bottom",
       5,
       5,
       false,
       whole,
       untouched,
       {log::Level::Debug, target, "Invalid scrolling region: (5;5)"}},
      {"top at the screen height without bottom",
       24,
       std::nullopt,
       false,
       whole,
       untouched,
       {log::Level::Debug, target, "Invalid scrolling region: (24;24)"}},
      {"bottom beyond the screen",
       2,
       100,
       false,
       {Line(1), Line(24)},
       at(0, 0),
       {log::Level::Trace, target, "Setting scrolling region: (1;100)"}},
      {"bottom beyond the screen, origin mode",
       2,
       100,
       true,
       {Line(1), Line(24)},
       at(1, 0),
       {log::Level::Trace, target, "Setting scrolling region: (1;100)"}},
      {"no bottom",
       3,
       std::nullopt,
       false,
       {Line(2), Line(24)},
       at(0, 0),
       {log::Level::Trace, target, "Setting scrolling region: (2;24)"}},
      {"empty region below the screen",
       30,
       40,
       false,
       {Line(24), Line(24)},
       at(0, 0),
       {log::Level::Trace, target, "Setting scrolling region: (29;40)"}},
      {"empty region, origin mode",
       30,
       40,
       true,
       {Line(24), Line(24)},
       at(23, 0),
       {log::Level::Trace, target, "Setting scrolling region: (29;40)"}},
  };
  for (const Case& c : cases) {
    log::ScopedCapture capture;
    TermFixture f;
    if (c.origin) TermTestPeer::mode(f.term) |= TermMode::ORIGIN;
    TermTestPeer::grid(f.term).cursor.point = untouched;
    f.term.set_scrolling_region(c.top, c.bottom);
    EXPECT_EQ(f.term.scroll_region(), c.region) << c.name;
    EXPECT_EQ(f.term.grid().cursor.point, c.cursor) << c.name;
    ASSERT_FALSE(capture.records().empty()) << c.name;
    EXPECT_EQ(capture.records()[0], c.record) << c.name;
  }
  // The largest values clamp to the empty region below the screen.
  TermFixture f;
  // Even the largest values are accepted and clamp to the empty range below the screen.
  f.term.set_scrolling_region(kHuge - 1, kHuge);
  EXPECT_EQ(f.term.scroll_region(), (LineRange{Line(24), Line(24)}));
  EXPECT_EQ(f.term.grid().cursor.point, at(0, 0));
}

TEST(ScrollingRegion, AnEmptyRegionLeavesLineFeedsWorking) {
  TermFixture f(TermSize{10, 4});
  f.term.set_scrolling_region(30, 40);
  feed(f.term, U"a\nb\nc\nd\ne\n");
  EXPECT_EQ(f.term.grid().cursor.point, at(3, 5));
  EXPECT_EQ(testing::screen_lines(f.term), (std::vector<std::string>{"a", " b", "  c", "   de"}));
  // Wrapping on the last line cannot scroll either: the line starts over.
  feed(f.term, U"fghij");
  EXPECT_EQ(line_text(f.term, 3), "   defghij");
  feed(f.term, U"kl");
  EXPECT_EQ(line_text(f.term, 3), "kl defghij");
  EXPECT_EQ(f.term.grid().history_size(), 0u);

  // Every operation that looks at the region keeps to the screen.
  TermTestPeer::mode(f.term) |= TermMode::ORIGIN;
  f.term.goto_(Line(0), Column(0));
  EXPECT_EQ(f.term.grid().cursor.point, at(3, 0));
  f.term.delete_lines(5);
  f.term.insert_blank_lines(5);
  f.term.move_up(1);
  EXPECT_EQ(f.term.grid().cursor.point, at(2, 0));
  EXPECT_EQ(line_text(f.term, 3), "kl defghij");

  // A valid region afterwards works as usual.
  f.term.set_scrolling_region(1, std::nullopt);
  TermTestPeer::mode(f.term) &= ~TermMode::ORIGIN;
  f.term.goto_(Line(3), Column(0));
  f.term.linefeed();
  EXPECT_EQ(f.term.grid().history_size(), 1u);
}

TEST(LineFeed, InsideAndOutsideTheRegion) {
  struct Case {
    const char* name;
    std::int32_t line;
    Point cursor;
    std::u32string marks;  // first cell of every screen line afterwards
    std::size_t history;
  };
  // A 10-line screen with lines marked 'a'..'j' and the region 2..5.
  const Case cases[] = {
      {"above the region moves down", 0, at(1, 3), U"abcdefghij", 0},
      {"into the region", 1, at(2, 3), U"abcdefghij", 0},
      {"the region's last line scrolls only the region", 4, at(4, 3), U"abde fghij", 0},
      {"below the region moves down", 6, at(7, 3), U"abcdefghij", 0},
      {"the last screen line below the region does nothing", 9, at(9, 3), U"abcdefghij", 0},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 10});
    for (std::int32_t i = 0; i < 10; ++i)
      TermTestPeer::grid(f.term).cell_mut(at(i, 0)).c = U'a' + static_cast<char32_t>(i);
    TermTestPeer::scroll_region(f.term) = LineRange{Line(2), Line(5)};
    TermTestPeer::grid(f.term).cursor.point = at(c.line, 3);
    TermTestPeer::grid(f.term).cursor.input_needs_wrap = true;
    f.term.linefeed();
    EXPECT_EQ(f.term.grid().cursor.point, c.cursor) << c.name;
    EXPECT_TRUE(f.term.grid().cursor.input_needs_wrap) << c.name;
    EXPECT_TRUE(testing::screen_text(f.term.grid()) == c.marks) << c.name;
    EXPECT_EQ(f.term.grid().history_size(), c.history) << c.name;
  }
  // At the bottom of a full-screen region the top line goes into the history.
  TermFixture f(TermSize{10, 3});
  feed(f.term, U"a\nb\nc\n");
  EXPECT_EQ(testing::screen_lines(f.term), (std::vector<std::string>{" b", "  c", ""}));
  EXPECT_EQ(line_text(f.term, -1), "a");
}

// Saving stores the position, the pending wrap, the template and the slot charsets, and the saved
// template shares the live template's extra record. Restoring brings all of these back, but leaves
// the active charset slot and origin mode as they are now.
TEST(SavedCursor, RestoresPositionTemplateCharsetsAndPendingWrap) {
  TermFixture f;
  GridCursor& cursor = TermTestPeer::grid(f.term).cursor;
  cursor.point = at(4, 79);
  cursor.input_needs_wrap = true;
  cursor.template_.flags = CellFlags::BOLD;
  cursor.template_.fg = Color(ColorSlot::Red);
  cursor.template_.set_hyperlink(CellHyperlink("id", "uri"));
  cursor.charsets[CharsetSlot::G0] = Charset::SpecialCharacterAndLineDrawing;
  f.term.save_cursor_position();
  EXPECT_TRUE(f.term.grid().saved_cursor.template_.extra.same_instance(cursor.template_.extra));

  cursor.template_ = Cell{};
  cursor.charsets[CharsetSlot::G0] = Charset::Ascii;
  f.term.goto_(Line(10), Column(3));
  f.term.select_charset_slot(CharsetSlot::G1);
  TermTestPeer::mode(f.term) |= TermMode::ORIGIN;

  f.term.restore_cursor_position();
  const GridCursor& restored = f.term.grid().cursor;
  EXPECT_EQ(restored.point, at(4, 79));
  EXPECT_TRUE(restored.input_needs_wrap);
  EXPECT_EQ(restored.template_.flags, CellFlags::BOLD);
  EXPECT_EQ(restored.template_.fg, Color(ColorSlot::Red));
  ASSERT_TRUE(restored.template_.extra);
  EXPECT_EQ(restored.template_.extra->hyperlink->uri(), "uri");
  EXPECT_EQ(restored.charsets[CharsetSlot::G0], Charset::SpecialCharacterAndLineDrawing);
  // Not part of the saved cursor:
  EXPECT_EQ(f.term.active_charset(), CharsetSlot::G1);
  EXPECT_TRUE(contains(f.term.mode(), TermMode::ORIGIN));
}

// Restoring without any earlier save yields a default GridCursor, so the moved position and the
// ITALIC template are both discarded.
TEST(SavedCursor, RestoreWithoutSaveGivesTheInitialCursor) {
  TermFixture f;
  TermTestPeer::grid(f.term).cursor.point = at(5, 5);
  TermTestPeer::grid(f.term).cursor.template_.flags = CellFlags::ITALIC;
  f.term.restore_cursor_position();
  EXPECT_EQ(f.term.grid().cursor, GridCursor{});
}

}  // namespace
}  // namespace vozizu::terminal
