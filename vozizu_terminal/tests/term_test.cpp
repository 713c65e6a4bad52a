/*
 * Tests for Term's starting state, its per-frame damage report, option changes, switching between
 * the primary and alternate screens, per-screen keyboard-mode stacks, vi mode and exit. Each test
 * builds a Term through TermFixture. It sets up conditions by reaching private state through
 * TermTestPeer, then reads results from the public accessors, the damage report and the texts of
 * events the listener recorded. Damage tests keep one order: take the first frame, reset, make a
 * change, then read the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/renderable/renderable_content.h"

namespace vozizu::terminal {
namespace {

using testing::TermFixture;

using testing::at;

TEST(Term, InitialState) {
  TermOptions options;
  options.scrolling_history = 5000;
  options.semantic_escape_chars = U",|";
  TermFixture f(TermSize{20, 5}, options);
  const Term& term = f.term;

  EXPECT_EQ(term.screen_lines(), 5u);
  EXPECT_EQ(term.columns(), 20u);
  EXPECT_EQ(term.grid().max_scroll_limit(), 5000u);
  // The inactive grid has the same size as the active one but no scrollback at all.
  EXPECT_EQ(term.inactive_grid().max_scroll_limit(), 0u);
  EXPECT_EQ(term.inactive_grid().screen_lines(), 5u);
  EXPECT_EQ(term.inactive_grid().columns(), 20u);
  // With 20 columns, tab stops fall only on columns 0, 8 and 16.
  for (std::size_t column = 0; column < 20; ++column) {
    EXPECT_EQ(term.tabs()[Column(column)], column % 8 == 0) << column;
  }
  EXPECT_TRUE(term.title_stack().empty());
  EXPECT_TRUE(term.keyboard_mode_stack().empty());
  EXPECT_TRUE(term.inactive_keyboard_mode_stack().empty());
  EXPECT_FALSE(term.title());
  EXPECT_FALSE(term.selection());
  EXPECT_EQ(term.vi_mode_cursor().point, at(0, 0));
  EXPECT_EQ(term.scroll_region(), (LineRange{Line(0), Line(5)}));
  EXPECT_EQ(term.colors(), TermColors{});
  // The same raw mode value is expected again after switching the kitty keyboard off and after
  // exit, so these tests treat it as the mode a new Term starts with.
  EXPECT_EQ(bits(term.mode()), 0x28081u);
  EXPECT_FALSE(term.cursor_style());
  EXPECT_FALSE(term.is_focused);
  EXPECT_EQ(term.active_charset(), CharsetSlot::G0);
  EXPECT_EQ(term.options(), options);

  const auto damage = f.term.damage_state().lines();
  ASSERT_EQ(damage.size(), 5u);
  // An untouched line has its start column at the column count and its end at zero, a span that
  // covers no cell.
  for (std::size_t i = 0; i < damage.size(); ++i) EXPECT_EQ(damage[i], (LineDamageBounds{i, 20, 0}));
  EXPECT_EQ(f.term.damage_state().last_cursor, at(0, 0));
  // Construction posts no events.
  EXPECT_EQ(f.listener->size(), 0u);
}

TEST(TermDamage, FrameCycles) {
  struct Case {
    const char* name;
    // Between the first (reset) frame and the checked one.
    void (*change)(TermFixture&);
    TermDamage::Kind kind;
    std::vector<LineDamageBounds> damaged;  // for Partial, viewport lines
    std::size_t entries;                    // for Partial
  };
  // The default fixture has 24 lines of 80 columns, so a partial report of the whole screen holds
  // 24 entries.
  const Case cases[] = {
      {"nothing changed: only the cursor cell", [](TermFixture&) {}, TermDamage::Kind::Partial, {{0, 0, 0}}, 24},
      {"insert mode is always full",
       [](TermFixture& f) { TermTestPeer::mode(f.term) |= TermMode::INSERT; },
       TermDamage::Kind::Full,
       {},
       0},
      {"marked fully damaged", [](TermFixture& f) { f.term.mark_fully_damaged(); }, TermDamage::Kind::Full, {}, 0},
      {"cursor moved on its line",
       [](TermFixture& f) {
         // The cursor is first drawn at column 10 and damage is reset, which leaves column 10 as
         // the last cursor position.
         TermTestPeer::grid(f.term).cursor.point = at(3, 10);
         f.term.damage();
         f.term.reset_damage();
         TermTestPeer::grid(f.term).cursor.point = at(3, 12);
       },
       TermDamage::Kind::Partial,
       {{3, 10, 12}},
       24},
      {"cursor moved to another line",
       [](TermFixture& f) { TermTestPeer::grid(f.term).cursor.point = at(4, 2); },
       TermDamage::Kind::Partial,
       {{0, 0, 0}, {4, 2, 2}},
       24},
      {"written cells widen their lines",
       [](TermFixture& f) {
         TermTestPeer::damage_state(f.term).damage_line(7, 30, 40);
         TermTestPeer::damage_state(f.term).damage_point(at(7, 3));
         TermTestPeer::damage_state(f.term).damage_point(at(23, 79));
       },
       TermDamage::Kind::Partial,
       {{0, 0, 0}, {7, 3, 40}, {23, 79, 79}},
       24},
      {"scrolled back: entries move down by the offset",
       [](TermFixture& f) {
         // The history must hold at least the offset before the viewport can be scrolled back by
         // it.
         f.add_history(10);
         TermTestPeer::grid(f.term).set_display_offset(5);
         TermTestPeer::damage_state(f.term).damage_line(18, 1, 2);
         TermTestPeer::damage_state(f.term).damage_line(19, 1, 2);  // drawn below the viewport: not reported
       },
       TermDamage::Kind::Partial,
       {{5, 0, 0}, {23, 1, 2}},
       19},
      {"scrolled back by more than the screen",
       [](TermFixture& f) {
         // An offset of 30 is more than the 24 screen lines, so no screen line is visible and the
         // partial report is empty.
         f.add_history(30);
         TermTestPeer::grid(f.term).set_display_offset(30);
       },
       TermDamage::Kind::Partial,
       {},
       0},
  };
  for (const Case& c : cases) {
    TermFixture f;
    // A fresh Term always reports its first frame as full.
    EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full) << c.name << ": the first frame is full";
    f.term.reset_damage();
    c.change(f);
    const TermDamage damage = f.term.damage();
    EXPECT_EQ(damage.kind, c.kind) << c.name;
    if (damage.kind == TermDamage::Kind::Partial) {
      EXPECT_EQ(damage.lines.size(), c.entries) << c.name;
      // Only the damaged entries are compared, while the entry count above also includes the
      // undamaged ones.
      EXPECT_EQ(damage.damaged_lines(), c.damaged) << c.name;
    }
  }
}

TEST(TermDamage, ResetClearsLinesAndKeepsTheLastCursor) {
  TermFixture f;
  TermTestPeer::grid(f.term).cursor.point = at(2, 7);
  TermTestPeer::damage_state(f.term).damage_line(9, 0, 79);
  // Taking a frame records the cursor at (2, 7) as the last cursor, which reset keeps.
  f.term.damage();
  f.term.reset_damage();
  EXPECT_FALSE(f.term.damage_state().full);
  EXPECT_EQ(f.term.damage_state().last_cursor, at(2, 7));
  for (const LineDamageBounds& bounds : f.term.damage_state().lines()) EXPECT_FALSE(bounds.is_damaged());
  // Damage outside the screen is ignored.
  TermTestPeer::damage_state(f.term).damage_line(24, 0, 1);
  TermTestPeer::damage_state(f.term).damage_point(at(-1, 0));
  // The only damage left is the cursor cell, because the cursor has not moved since the last
  // frame.
  EXPECT_EQ(f.term.damage().damaged_lines(), (std::vector<LineDamageBounds>{{2, 7, 7}}));
}

TEST(Term, SetOptions) {
  TermFixture f;
  f.term.reset_damage();
  // The kitty keyboard stack and the mode bits are set together, as the terminal itself would keep
  // them.
  TermTestPeer::keyboard_mode_stack(f.term).push_back(3);
  TermTestPeer::mode(f.term) |= keyboard_mode_bits(3);
  f.add_history(50);

  TermOptions options = f.term.options();
  options.scrolling_history = 20;
  // Lowering the limit from 50 history lines to 20 trims the existing history as well as the
  // limit.
  f.term.set_options(options);
  // With no title set, the call announces a title reset.
  EXPECT_EQ(f.listener->texts(), std::vector<std::string>{"ResetTitle"});
  EXPECT_EQ(f.term.grid().history_size(), 20u);
  EXPECT_EQ(f.term.grid().max_scroll_limit(), 20u);
  EXPECT_EQ(f.term.keyboard_mode_stack(), std::vector<std::uint8_t>{3}) << "unchanged switch keeps the stacks";
  EXPECT_EQ(f.term.mode() & TermMode::KITTY_KEYBOARD_PROTOCOL, keyboard_mode_bits(3));
  // Changing options always makes the next frame full.
  EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full);

  // The title is announced again on every call; the switch changing empties both stacks.
  f.listener->clear();
  TermTestPeer::title(f.term) = "build";
  options.kitty_keyboard = false;
  // Turning the kitty keyboard off empties the stack and clears its mode bits, which brings the
  // mode back to its starting value.
  f.term.set_options(options);
  ASSERT_EQ(f.listener->of_kind<events::Title>().size(), 1u);
  EXPECT_EQ(f.listener->of_kind<events::Title>()[0].title, "build");
  EXPECT_TRUE(f.term.keyboard_mode_stack().empty());
  EXPECT_EQ(f.term.mode() & TermMode::KITTY_KEYBOARD_PROTOCOL, TermMode::NONE);
  EXPECT_EQ(bits(f.term.mode()), 0x28081u);

  // On the alternate screen the history limit still goes to the primary grid.
  f.term.swap_alt();
  options.scrolling_history = 5;
  f.term.set_options(options);
  EXPECT_EQ(f.term.inactive_grid().history_size(), 5u);
  EXPECT_EQ(f.term.grid().max_scroll_limit(), 0u);
}

TEST(Term, SwapAltEntersABlankScreenInTheCurrentColours) {
  TermFixture f;
  f.add_history(3);
  TermTestPeer::grid(f.term).cell_mut(at(1, 1)).c = U'p';
  // The alternate screen was used before.
  f.term.swap_alt();
  TermTestPeer::grid(f.term).cell_mut(at(2, 2)).c = U'a';
  f.term.swap_alt();

  GridCursor& cursor = TermTestPeer::grid(f.term).cursor;
  cursor.point = at(4, 9);
  cursor.template_.bg = Color::indexed(3);
  cursor.template_.set_hyperlink(CellHyperlink("id", "uri"));
  cursor.charsets[CharsetSlot::G1] = Charset::SpecialCharacterAndLineDrawing;
  cursor.input_needs_wrap = true;
  // This snapshot is what the alternate screen is expected to start with and what leaving must
  // bring back.
  const GridCursor entered_with = cursor;
  f.term.set_selection(Selection(SelectionKind::Simple, at(0, 0), Side::Left));
  f.term.reset_damage();

  f.term.swap_alt();

  EXPECT_TRUE(contains(f.term.mode(), TermMode::ALT_SCREEN));
  EXPECT_EQ(f.term.grid().max_scroll_limit(), 0u);
  EXPECT_EQ(f.term.grid().cursor, entered_with);
  // The cursor's extra cell data, such as the hyperlink, is shared with the cursor it came from,
  // not rebuilt.
  EXPECT_TRUE(f.term.grid().cursor.template_.extra.same_instance(entered_with.template_.extra));
  // The primary grid keeps the entry cursor as its saved cursor, which is restored on leaving.
  EXPECT_EQ(f.term.inactive_grid().saved_cursor, entered_with);
  for (Line line(0); line < Line(24); ++line) {
    for (const Cell& cell : f.term.grid()[line].cells()) {
      ASSERT_EQ(cell.c, U' ');
      // The cleared screen takes the cursor template's background colour, not the default one.
      ASSERT_EQ(cell.bg, Color::indexed(3));
    }
  }
  EXPECT_FALSE(f.term.selection());
  EXPECT_EQ(f.term.damage().kind, TermDamage::Kind::Full);

  // Leaving shows the primary screen as it was.
  TermTestPeer::grid(f.term).cursor.point = at(0, 0);
  f.term.swap_alt();
  EXPECT_FALSE(contains(f.term.mode(), TermMode::ALT_SCREEN));
  EXPECT_EQ(f.term.grid()[at(1, 1)].c, U'p');
  EXPECT_EQ(f.term.grid().history_size(), 3u);
  EXPECT_EQ(f.term.grid().cursor, entered_with);
}

TEST(Term, KeyboardModesBelongToTheirScreen) {
  // Keyboard mode changes are logged at trace level and captured here.
  log::ScopedCapture capture;
  TermFixture f;
  TermTestPeer::keyboard_mode_stack(f.term).push_back(1);
  TermTestPeer::mode(f.term) |= keyboard_mode_bits(1);

  // The alternate screen keeps its own stack, which starts empty, so no keyboard mode bits remain
  // set.
  f.term.swap_alt();
  EXPECT_EQ(f.term.mode() & TermMode::KITTY_KEYBOARD_PROTOCOL, TermMode::NONE);
  TermTestPeer::keyboard_mode_stack(f.term).push_back(0b10010);
  TermTestPeer::mode(f.term) |= keyboard_mode_bits(0b10010);

  f.term.swap_alt();
  // Returning to the primary screen restores the top of its own stack, 1.
  EXPECT_EQ(f.term.mode() & TermMode::KITTY_KEYBOARD_PROTOCOL, TermMode::DISAMBIGUATE_ESC_CODES);
  f.term.swap_alt();
  // Back on the alternate screen, its stack still holds 0b10010.
  EXPECT_EQ(f.term.mode() & TermMode::KITTY_KEYBOARD_PROTOCOL,
            TermMode::REPORT_EVENT_TYPES | TermMode::REPORT_ASSOCIATED_TEXT);

  std::vector<std::string> texts;
  for (const auto& record : capture.records()) {
    // One trace record is expected for each of the three swaps, in order.
    if (record.target == kTermLogTarget && record.level == log::Level::Trace) texts.push_back(record.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Setting keyboard mode to TermMode(0x0)",
                       "Setting keyboard mode to TermMode(DISAMBIGUATE_ESC_CODES)",
                       "Setting keyboard mode to TermMode(REPORT_EVENT_TYPES | REPORT_ASSOCIATED_TEXT)",
                   }));
}

TEST(Term, ToggleViMode) {
  struct Case {
    const char* name;
    std::size_t offset;
    Point cursor;
    Point vi;
  };
  const Case cases[] = {
      {"viewport at the bottom", 0, at(10, 4), at(10, 4)},
      {"cursor below the scrolled-back viewport", 50, at(10, 4), at(-50, 0)},
      {"cursor on the viewport's last line", 5, at(18, 4), at(18, 4)},
      {"cursor just below the viewport", 5, at(19, 4), at(-5, 0)},
  };
  for (const Case& c : cases) {
    TermFixture f;
    f.add_history(100);
    TermTestPeer::grid(f.term).set_display_offset(c.offset);
    TermTestPeer::grid(f.term).cursor.point = c.cursor;

    f.term.toggle_vi_mode();
    EXPECT_TRUE(contains(f.term.mode(), TermMode::VI)) << c.name;
    EXPECT_EQ(f.term.vi_mode_cursor().point, c.vi) << c.name;

    TermTestPeer::grid(f.term).cursor.point = at(1, 1);
    // Leaving vi mode moves neither the vi cursor nor the terminal cursor.
    f.term.toggle_vi_mode();
    EXPECT_FALSE(contains(f.term.mode(), TermMode::VI)) << c.name;
    EXPECT_EQ(f.term.vi_mode_cursor().point, c.vi) << c.name << ": leaving moves nothing";
    EXPECT_EQ(f.term.grid().cursor.point, at(1, 1)) << c.name;
    // Entering and leaving vi mode each post one blinking change.
    EXPECT_EQ(f.listener->texts(), (std::vector<std::string>{"CursorBlinkingChange", "CursorBlinkingChange"}))
        << c.name;
  }
}

// A vi cursor up in the history must stay on the grid when the grid changes under it; drawing the
// frame reads the cell it stands on.
TEST(Term, ViCursorStaysOnTheGridWhenTheGridChangesUnderIt) {
  struct Case {
    const char* name;
    void (*change)(Term&);
    Point vi;
  };
  const Case cases[] = {
      {"the alternate screen (no history) is entered", [](Term& term) { term.set_private_mode(1049); }, at(0, 0)},
      {"the history limit is lowered below the cursor's line",
       [](Term& term) {
         TermOptions options = term.options();
         options.scrolling_history = 30;
         term.set_options(options);
       },
       at(-30, 0)},
      {"the history is dropped",
       [](Term& term) {
         TermOptions options = term.options();
         options.scrolling_history = 0;
         term.set_options(options);
       },
       at(0, 0)},
  };
  for (const Case& c : cases) {
    TermFixture f;
    f.add_history(2000);
    f.term.toggle_vi_mode();
    // The vi cursor starts at the terminal cursor, (0, 0), and scrolling the viewport up by 100
    // drags it along with the viewport.
    f.term.scroll_viewport(ScrollRequest::delta(100));
    ASSERT_EQ(f.term.vi_mode_cursor().point, at(-77, 0)) << c.name;  // on the viewport's last line

    c.change(f.term);
    EXPECT_EQ(f.term.vi_mode_cursor().point, c.vi) << c.name;
    // The content handed to the renderer must carry the same clamped point, or drawing would read
    // a cell off the grid.
    const VisibleContent content = visible_content(f.term);
    EXPECT_EQ(content.cursor.point, c.vi) << c.name;
  }
}

TEST(Term, ExitOnlyPostsExit) {
  TermFixture f;
  f.term.exit();
  EXPECT_EQ(f.listener->texts(), std::vector<std::string>{"Exit"});
  // Exit posts its event and leaves the mode as it was.
  EXPECT_EQ(bits(f.term.mode()), 0x28081u);
}

}  // namespace
}  // namespace vozizu::terminal
