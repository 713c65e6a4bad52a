// Resizing the terminal: a table of (text fed, old size, new size) -> (history and screen text, cursor,
// viewport offset), then the state that follows the size (selection, tab stops, vi cursor, damage,
// scrolling region, the alternate screen, the saved cursor and the template).
//
// Rows read as in support/grid_text.h: "\" marks a row that continues on the next one, "~" a leading
// wide-character spacer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/grid_text.h"
#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::terminal {
namespace {

using ::testing::ElementsAre;
using testing::feed_text;
using testing::history_rows;
using ::testing::IsEmpty;
using testing::screen_rows;
using testing::TermFixture;

// One row of the resize table: the terminal before the resize (size, history limit, text, cursor
// and viewport placement), the size to resize to, and the state expected afterwards.
struct ResizeCase {
  std::string_view name;
  TermSize before;
  // Passed as TermOptions::scrolling_history, so a small value lets a case check that history past
  // the limit is dropped.
  std::size_t history_limit;
  // Fed with feed_text, so a newline starts a new line and text longer than the old width wraps
  // onto the next row.
  std::u32string_view text;
  // Where the cursor is put (pending wrap cleared) after the text, when not where the text left it.
  std::optional<Point> cursor_at;
  // The viewport offset before the resize.
  std::size_t scrolled_back;
  // Zero columns or lines are read as one, as the size checks in the test show.
  TermSize after;

  // Expected history rows, topmost first; empty when no line is left above the screen.
  std::vector<std::string> history;
  std::vector<std::string> screen;
  // Expected cursor position after the resize, in screen coordinates.
  Point cursor;
  // Expected input_needs_wrap: true when the cursor sits on the last column and the next character
  // goes to a new row.
  bool pending_wrap;
  // Expected viewport offset after the resize, counted like scrolled_back.
  std::size_t display_offset;
};

using testing::at;

// Lets gtest name a failing case by its description instead of printing the raw bytes of the
// struct.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizeTable : public ::testing::TestWithParam<ResizeCase> {};

// Builds the terminal at the old size, feeds the text, places the cursor and viewport, resizes
// once and compares every expected field.
TEST_P(ResizeTable, ReflowsTextAndKeepsCursorAndViewport) {
  const ResizeCase& c = GetParam();
  TermOptions options = TermFixture::default_options();
  options.scrolling_history = c.history_limit;
  TermFixture fixture(c.before, options);
  Term& term = fixture.term;

  feed_text(term, c.text);
  // A cursor moved away from where the text left it has no character waiting to wrap, so its
  // pending wrap is cleared.
  if (c.cursor_at) {
    TermTestPeer::grid(term).cursor.point = *c.cursor_at;
    TermTestPeer::grid(term).cursor.input_needs_wrap = false;
  }
  // The offset is set straight on the grid after the text, so it counts lines scrolled back at the
  // old size.
  TermTestPeer::grid(term).set_display_offset(c.scrolled_back);

  term.resize(c.after);

  const Grid& grid = term.grid();
  // A zero width or height is read as one, so {0, 0} gives a one-by-one grid where "ab" leaves "a"
  // in the history and "b" on the screen.
  EXPECT_EQ(grid.columns(), std::max<std::size_t>(c.after.columns, 1));
  EXPECT_EQ(grid.screen_lines(), std::max<std::size_t>(c.after.screen_lines, 1));
  EXPECT_EQ(history_rows(grid), c.history);
  EXPECT_EQ(screen_rows(grid), c.screen);
  EXPECT_EQ(grid.cursor.point, c.cursor);
  EXPECT_EQ(grid.cursor.input_needs_wrap, c.pending_wrap);
  EXPECT_EQ(grid.display_offset(), c.display_offset);
  // Every row, history included, must be cut or padded to exactly the new width.
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
    ASSERT_EQ(grid[line].len(), grid.columns()) << "line " << line.value;
  }
}

// Cases are grouped into widening, narrowing and line-count changes. For example, 15 letters at 10
// columns fill "abcdefghij" and "klmno" with the cursor at (1, 5); at 12 columns the first row
// takes twelve letters and leaves "mno", so the cursor lands at (1, 3). In the history-limit case,
// two 10-letter lines at 5 columns become four rows, the screen keeps the last two, and of the two
// rows pushed up only "fghij" stays with a limit of 1.
const ResizeCase kResizeCases[] = {
    // --- widening ---
    {.name = "widening pulls the start of the continuation up",
     .before = {10, 4},
     .history_limit = 100,
     .text = U"abcdefghijklmno",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {12, 4},
     .history = {},
     .screen = {"abcdefghijkl\\", "mno", "", ""},
     .cursor = at(1, 3),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "widening joins a short continuation and removes its row",
     .before = {10, 4},
     .history_limit = 100,
     .text = U"abcdefghijklm",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {20, 4},
     .history = {},
     .screen = {"abcdefghijklm", "", "", ""},
     .cursor = at(0, 13),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "widening joins a wide character that had moved down, cursor pending after it",
     .before = {9, 3},
     .history_limit = 100,
     .text = U"abcdefgh中",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {10, 3},
     .history = {},
     .screen = {"abcdefgh中", "", ""},
     .cursor = at(0, 9),
     .pending_wrap = true,
     .display_offset = 0},
    {.name = "widening keeps a cursor on its cell when a wide character stays behind",
     .before = {4, 3},
     .history_limit = 100,
     .text = U"abcdxy中",
     .cursor_at = at(1, 0),
     .scrolled_back = 0,
     .after = {7, 3},
     .history = {},
     .screen = {"abcdxy~\\", "中", ""},
     .cursor = at(0, 4),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "widening pulls history down onto the cursor's line over blank lines",
     .before = {5, 6},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nabcdefghijklm\n\n",
     .cursor_at = at(2, 1),
     .scrolled_back = 0,
     .after = {7, 6},
     .history = {},
     .screen = {"L0", "L1", "L2", "abcdefg\\", "hijklm", ""},
     .cursor = at(3, 6),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "widening never drops text below the cursor to keep its line",
     .before = {5, 4},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nabcdefghij\nZZ",
     .cursor_at = at(2, 1),
     .scrolled_back = 0,
     .after = {7, 4},
     .history = {"L0", "L1"},
     .screen = {"L2", "abcdefg\\", "hij", "ZZ"},
     .cursor = at(1, 6),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "widening a one-line screen brings the cursor's text down from the history line",
     .before = {6, 1},
     .history_limit = 100,
     .text = U"abcdefgh",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {10, 1},
     .history = {},
     .screen = {"abcdefgh"},
     .cursor = at(0, 8),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "widening keeps the viewport on its text",
     .before = {5, 3},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nabcdefghij\nL4\nL5",
     .cursor_at = {},
     .scrolled_back = 4,
     .after = {10, 3},
     .history = {"L0", "L1", "L2"},
     .screen = {"abcdefghij", "L4", "L5"},
     .cursor = at(2, 2),
     .pending_wrap = false,
     .display_offset = 3},

    // --- narrowing ---
    {.name = "narrowing moves the cursor's last cells to a new line",
     .before = {10, 4},
     .history_limit = 100,
     .text = U"top\nabcdefghij",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {8, 4},
     .history = {"top"},
     .screen = {"abcdefgh\\", "ij", "", ""},
     .cursor = at(1, 2),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "narrowing moves a wide character that no longer fits, cursor right after it",
     .before = {10, 3},
     .history_limit = 100,
     .text = U"abcdefgh中",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {9, 3},
     .history = {"abcdefgh~\\"},
     .screen = {"中", "", ""},
     .cursor = at(0, 2),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "narrowing takes a cursor inside a wrapped line along with its character",
     .before = {10, 3},
     .history_limit = 100,
     .text = U"abcdefghijklmno",
     .cursor_at = at(0, 8),
     .scrolled_back = 0,
     .after = {7, 3},
     .history = {"abcdefg\\"},
     .screen = {"hijklmn\\", "o", ""},
     .cursor = at(0, 1),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "narrowing keeps the cursor on its character when a later cut moves a wide character",
     .before = {16, 4},
     .history_limit = 100,
     .text = U"\n\n\nabcdefghijklm中n",
     .cursor_at = at(3, 6),
     .scrolled_back = 0,
     .after = {7, 4},
     .history = {"", ""},
     .screen = {"", "abcdefg\\", "hijklm~\\", "中n"},
     .cursor = at(1, 6),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "narrowing carries zero-width characters with their cell",
     .before = {6, 2},
     .history_limit = 100,
     .text = U"abcde\u0301f",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {4, 2},
     .history = {"abcd\\"},
     .screen = {"e\u0301f", ""},
     .cursor = at(0, 2),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "narrowing gives a cursor beyond the new width a line of its own",
     .before = {10, 2},
     .history_limit = 100,
     .text = U"ab      ",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {5, 2},
     .history = {"ab\\"},
     .screen = {"", ""},
     .cursor = at(0, 3),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "narrowing keeps the viewport on its text",
     .before = {10, 3},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nabcdefghijklmno\nL4\nL5",
     .cursor_at = {},
     .scrolled_back = 4,
     .after = {5, 3},
     .history = {"L0", "L1", "L2", "abcde\\", "fghij\\"},
     .screen = {"klmno", "L4", "L5"},
     .cursor = at(2, 2),
     .pending_wrap = false,
     .display_offset = 5},
    {.name = "narrowing keeps no more than the history limit, cursor pending at the end",
     .before = {10, 2},
     .history_limit = 1,
     .text = U"abcdefghij\nklmnopqrst",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {5, 2},
     .history = {"fghij"},
     .screen = {"klmno\\", "pqrst"},
     .cursor = at(1, 4),
     .pending_wrap = true,
     .display_offset = 0},

    // --- lines ---
    {.name = "fewer lines push the lines above the cursor into the history",
     .before = {4, 8},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nL3\nL4\nL5\nL6",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {4, 3},
     .history = {"L0", "L1", "L2", "L3"},
     .screen = {"L4", "L5", "L6"},
     .cursor = at(2, 2),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "fewer lines with the cursor high drop the bottom lines",
     .before = {4, 8},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nL3\nL4\nL5\nL6\nL7",
     .cursor_at = at(1, 1),
     .scrolled_back = 0,
     .after = {4, 3},
     .history = {},
     .screen = {"L0", "L1", "L2"},
     .cursor = at(1, 1),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "more lines pull history into the screen",
     .before = {4, 3},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nL3\nL4\nL5\nL6",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {4, 6},
     .history = {"L0"},
     .screen = {"L1", "L2", "L3", "L4", "L5", "L6"},
     .cursor = at(5, 2),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "more lines than history add blank lines at the bottom",
     .before = {4, 3},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nL3\nL4\nL5\nL6",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {4, 8},
     .history = {},
     .screen = {"L0", "L1", "L2", "L3", "L4", "L5", "L6", ""},
     .cursor = at(6, 2),
     .pending_wrap = false,
     .display_offset = 0},
    {.name = "more lines lower the viewport offset by the lines added",
     .before = {4, 3},
     .history_limit = 100,
     .text = U"L0\nL1\nL2\nL3\nL4\nL5\nL6",
     .cursor_at = {},
     .scrolled_back = 4,
     .after = {4, 5},
     .history = {"L0", "L1"},
     .screen = {"L2", "L3", "L4", "L5", "L6"},
     .cursor = at(4, 2),
     .pending_wrap = false,
     .display_offset = 2},
    {.name = "one column keeps a wide character in place, cut off from its spacer",
     .before = {5, 4},
     .history_limit = 100,
     .text = U"a中b",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {1, 4},
     .history = {"a\\", "中\\", "\\"},
     .screen = {"b", "", "", ""},
     .cursor = at(0, 0),
     .pending_wrap = true,
     .display_offset = 0},
    {.name = "a size of zero counts as one line and one column",
     .before = {5, 3},
     .history_limit = 100,
     .text = U"ab",
     .cursor_at = {},
     .scrolled_back = 0,
     .after = {0, 0},
     .history = {"a\\"},
     .screen = {"b"},
     .cursor = at(0, 0),
     .pending_wrap = true,
     .display_offset = 0},
};

// Each table entry runs as its own test, named after its description.
INSTANTIATE_TEST_SUITE_P(Cases, ResizeTable, ::testing::ValuesIn(kResizeCases),
                         [](const ::testing::TestParamInfo<ResizeCase>& case_info) {
                           // Test names may hold only letters, digits and underscores, so every
                           // other byte, spaces, commas and the bytes of non-ASCII text included,
                           // becomes '_'.
                           std::string name;
                           for (const char ch : case_info.param.name)
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// --- the terminal state that follows the size ---------------------------------------------------------

// One column cannot show a wide character; narrowing there must end, and no character may be lost
// on the way there and back.
TEST(TermResize, OneColumnAndBackKeepsEveryCharacter) {
  // At six columns "a中b中" sits on one row: a, the wide 中 with its spacer, b, and the second 中 with
  // its spacer.
  TermFixture f(TermSize{6, 4});
  feed_text(f.term, U"a中b中");
  // At one column every character takes a row of its own; a wide character keeps its row and its
  // spacer is left on an empty row after it.
  f.term.resize(TermSize{1, 4});
  EXPECT_EQ(f.term.columns(), 1u);
  // Only the history is checked here: the rows up to the second 中, each marked as continuing on
  // the next one.
  EXPECT_THAT(history_rows(f.term.grid()), ElementsAre("a\\", "中\\", "\\", "b\\", "中\\"));
  f.term.resize(TermSize{6, 4});
  std::string text;
  // History and screen are joined in order, so the text can be read no matter how the rows were
  // split on the way back.
  for (const std::vector<std::string>& rows : {history_rows(f.term.grid()), screen_rows(f.term.grid())}) {
    for (const std::string& row : rows) text += row;
  }
  // Removing the continuation and spacer marks leaves only characters, so any character lost or
  // duplicated shows in the comparison.
  std::erase_if(text, [](char c) { return c == '\\' || c == '~'; });
  EXPECT_EQ(text, "a中b中");
}

TEST(TermResize, SameSizeLogsAndChangesNothing) {
  TermFixture fixture(TermSize{10, 4});
  Term& term = fixture.term;
  // A tab stop set by hand lets the test see that tab stops are not rebuilt when the size does not
  // change.
  TermTestPeer::tabs(term).set(Column(3), true);
  term.damage();
  // Damaging everything and then resetting clears the damage state, so any full damage seen later
  // could only come from the resize.
  term.reset_damage();

  // Capture starts after the setup, so only the records written by resize are compared.
  log::ScopedCapture capture(log::Level::Debug);
  term.resize(TermSize{10, 4});

  EXPECT_THAT(capture.records(), ElementsAre(log::CapturedRecord{log::Level::Debug, "vozizu_terminal::term",
                                                                 "Term::resize dimensions unchanged"}));
  // An unchanged size leaves the damage state untouched and the hand-set tab stop in place.
  EXPECT_FALSE(term.damage_state().full);
  EXPECT_TRUE(term.tabs()[Column(3)]);
}

TEST(TermResize, LogsTheNewSizeAndDamagesEverything) {
  TermFixture fixture(TermSize{10, 4});
  Term& term = fixture.term;
  feed_text(term, U"ab");
  term.damage();
  term.reset_damage();

  log::ScopedCapture capture(log::Level::Debug);
  // 12 columns by 3 lines; the log record names the columns first and then the lines.
  term.resize(TermSize{12, 3});

  EXPECT_THAT(capture.records(), ElementsAre(log::CapturedRecord{log::Level::Debug, "vozizu_terminal::term",
                                                                 "New num_cols is 12 and num_lines is 3"}));
  const TermDamageState& damage = term.damage_state();
  // A real resize marks the whole screen damaged, with the same bounds entry for each of the three
  // new lines.
  EXPECT_TRUE(damage.full);
  EXPECT_EQ(damage.last_cursor, at(0, 0));
  EXPECT_THAT(damage.lines(),
              ElementsAre(LineDamageBounds{0, 12, 0}, LineDamageBounds{1, 12, 0}, LineDamageBounds{2, 12, 0}));
}

TEST(TermResize, ScrollingRegionBecomesTheWholeScreen) {
  TermFixture fixture(TermSize{10, 8});
  Term& term = fixture.term;
  TermTestPeer::scroll_region(term) = LineRange{Line(2), Line(5)};

  term.resize(TermSize{10, 6});

  EXPECT_EQ(term.scroll_region(), (LineRange{Line(0), Line(6)}));
}

TEST(TermResize, TabStopsKeepTheirFlagsAndNewColumnsGetDefaultStops) {
  TermFixture fixture(TermSize{12, 4});
  Term& term = fixture.term;
  // Clearing column 0 and setting column 3 lets the test tell flags that were kept from default
  // stops.
  TermTestPeer::tabs(term).set(Column(0), false);
  TermTestPeer::tabs(term).set(Column(3), true);

  term.resize(TermSize{20, 4});
  ASSERT_EQ(term.tabs().columns(), 20u);
  std::vector<std::size_t> stops;
  for (Column column(0); column.value < 20; ++column) {
    if (term.tabs()[column]) stops.push_back(column.value);
  }
  // Columns 0 to 11 keep their flags, 0 cleared and 3 set, while 8 and 16 are default stops, the
  // latter on one of the new columns.
  EXPECT_THAT(stops, ElementsAre(3, 8, 16));

  // Narrowing to five columns keeps the flags of the first five columns as they were.
  term.resize(TermSize{5, 4});
  ASSERT_EQ(term.tabs().columns(), 5u);
  EXPECT_TRUE(term.tabs()[Column(3)]);
  EXPECT_FALSE(term.tabs()[Column(0)]);
}

TEST(TermResize, SelectionIsDroppedWhenTheColumnsChange) {
  TermFixture fixture(TermSize{10, 4});
  Term& term = fixture.term;
  term.set_selection(Selection(SelectionKind::Simple, at(1, 1), Side::Left));

  // A change of a single column is enough to drop the selection.
  term.resize(TermSize{11, 4});

  EXPECT_FALSE(term.selection().has_value());
}

TEST(TermResize, SelectionFollowsItsTextWhenOnlyTheLinesChange) {
  TermFixture fixture(TermSize{4, 3});
  Term& term = fixture.term;
  feed_text(term, U"L0\nL1\nL2\nL3\nL4\nL5\nL6");                     // history L0..L3, screen L4..L6
  Selection selection(SelectionKind::Simple, at(-1, 0), Side::Left);  // on L3
  selection.update(at(1, 1), Side::Right);                            // on L5
  term.set_selection(selection);

  term.resize(TermSize{4, 6});  // three history lines come down

  ASSERT_TRUE(term.selection().has_value());
  EXPECT_EQ(term.selection()->start().point, at(2, 0));
  EXPECT_EQ(term.selection()->end().point, at(4, 1));
  EXPECT_EQ(testing::row_text(term.grid()[Line(2)]), "L3");
  EXPECT_EQ(testing::row_text(term.grid()[Line(4)]), "L5");

  term.resize(TermSize{4, 2});  // the cursor (line 5) keeps its line: four lines go up

  ASSERT_TRUE(term.selection().has_value());
  EXPECT_EQ(term.selection()->start().point, at(-2, 0));
  EXPECT_EQ(term.selection()->end().point, at(0, 1));
  EXPECT_EQ(testing::row_text(term.grid()[Line(-2)]), "L3");
  EXPECT_EQ(testing::row_text(term.grid()[Line(0)]), "L5");
}

TEST(TermResize, ViCursorMovesWithTheContentAndStaysInTheViewport) {
  TermFixture fixture(TermSize{4, 3});
  Term& term = fixture.term;
  feed_text(term, U"L0\nL1\nL2\nL3\nL4\nL5\nL6");
  term.set_vi_mode_cursor(ViModeCursor{at(1, 3)});  // on L5

  term.resize(TermSize{4, 5});  // two history lines come down
  EXPECT_EQ(term.vi_mode_cursor().point, at(3, 3));
  EXPECT_EQ(testing::row_text(term.grid()[Line(3)]), "L5");

  term.resize(TermSize{2, 5});  // narrower: the column is clamped
  // Column 3 does not exist at two columns, so it is clamped to the last column, 1.
  EXPECT_EQ(term.vi_mode_cursor().point.column, Column(1));

  // The vi cursor is put in the history while the viewport shows the bottom of the grid.
  term.set_vi_mode_cursor(ViModeCursor{at(-2, 0)});
  term.resize(TermSize{2, 4});  // no scrollback shown: the vi cursor comes into the viewport
  EXPECT_EQ(term.grid().display_offset(), 0u);
  // Rather than the viewport scrolling back to it, the vi cursor is brought to the top visible
  // line.
  EXPECT_EQ(term.vi_mode_cursor().point.line, Line(0));
}

TEST(TermResize, AlternateScreenIsCutAndPaddedButThePrimaryReflows) {
  TermFixture fixture(TermSize{10, 3});
  Term& term = fixture.term;
  feed_text(term, U"abcdefghijkl");  // primary: "abcdefghij\", "kl"
  term.swap_alt();
  TermTestPeer::grid(term).cursor = GridCursor{};
  feed_text(term, U"0123456789");

  term.resize(TermSize{6, 3});
  // The alternate screen is cut to six columns without wrapping: "6789" is lost and nothing goes
  // into the history.
  EXPECT_THAT(screen_rows(term.grid()), ElementsAre("012345", "", ""));
  EXPECT_THAT(history_rows(term.grid()), IsEmpty());
  EXPECT_THAT(history_rows(term.inactive_grid()), IsEmpty());
  // The primary grid, inactive while the alternate screen is shown, still reflows its wrapped line
  // to six columns.
  EXPECT_THAT(screen_rows(term.inactive_grid()), ElementsAre("abcdef\\", "ghijkl", ""));

  term.resize(TermSize{10, 3});
  EXPECT_THAT(screen_rows(term.grid()), ElementsAre("012345", "", ""));
  // Widening back does not restore the cut text: columns 6 and up are default cells.
  for (const Cell& cell : term.grid()[Line(0)].cells().subspan(6)) EXPECT_EQ(cell, Cell{});

  term.swap_alt();
  // Back on the primary, the text reflows to its original two rows at ten columns.
  EXPECT_THAT(screen_rows(term.grid()), ElementsAre("abcdefghij\\", "kl", ""));
}

TEST(TermResize, SavedCursorStaysInsideTheScreen) {
  TermFixture fixture(TermSize{10, 6});
  Term& term = fixture.term;
  // The saved cursor starts in the bottom right corner of the ten-by-six screen.
  TermTestPeer::grid(term).saved_cursor.point = at(5, 9);

  term.resize(TermSize{4, 3});

  // Both coordinates are clamped to the new last line and last column, 2 and 3.
  EXPECT_EQ(term.grid().saved_cursor.point, at(2, 3));
}

TEST(TermResize, SavedCursorComesDownWithTheHistory) {
  TermFixture fixture(TermSize{4, 3});
  Term& term = fixture.term;
  // Five lines on three screen lines leave L0 and L1 in the history.
  feed_text(term, U"L0\nL1\nL2\nL3\nL4");  // two history lines
  TermTestPeer::grid(term).saved_cursor.point = at(1, 1);

  term.resize(TermSize{4, 6});

  EXPECT_EQ(term.grid().saved_cursor.point, at(3, 1));
}

TEST(TermResize, NewRowsTakeTheDefaultBackgroundAndTheTemplateIsKept) {
  TermFixture fixture(TermSize{4, 3});
  Term& term = fixture.term;
  feed_text(term, U"ab");
  // The template's background is changed so the new rows can show they do not take it.
  TermTestPeer::grid(term).cursor.template_.bg = Color::indexed(4);
  const Cell template_before = term.grid().cursor.template_;

  term.resize(TermSize{6, 6});  // no history: three blank lines at the bottom, wider rows

  // The resize leaves the template itself as it was.
  EXPECT_EQ(term.grid().cursor.template_, template_before);
  for (Line line(0); line < Line(6); ++line) {
    for (const Cell& cell : term.grid()[line].cells()) {
      // Cells added by widening and the new blank lines all use the default Background slot, not
      // the template's indexed color.
      EXPECT_EQ(cell.bg, Color(ColorSlot::Background)) << "line " << line.value;
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
