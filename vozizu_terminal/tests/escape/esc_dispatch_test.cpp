// ESC sequences through the processor: the damage of DECALN and everything the full reset restores.
// Designations, keypad mode, tab stops, index, reverse index and save/restore are cases in
// cases/esc_dispatch.case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escape/escape_fixture.h"

namespace vozizu::terminal {
namespace {

using testing::at;
using testing::EscapeFixture;

TEST(EscDispatch, ScreenAlignmentPattern) {
  EscapeFixture f(TermSize{4, 3});
  f.feed("\x1b[41m\x1b[2;3H\x1b#8");
  for (std::int32_t line = 0; line < 3; ++line) EXPECT_EQ(f.line(line), "EEEE");
  EXPECT_EQ(f.cursor(), at(1, 2));
  EXPECT_TRUE(f.term.damage_state().full);
}

TEST(EscDispatch, FullReset) {
  EscapeFixture f(TermSize{20, 5});
  f.term.toggle_vi_mode();
  // A colour override, a pushed title under the current one, a blinking beam and a keyboard mode.
  f.feed("\x1b]4;3;rgb:01/02/03\x07\x1b]2;old\x07\x1b[22t\x1b]2;title\x07\x1b[5 q\x1b[>1u");
  ASSERT_EQ(f.term.colors()[3], (Rgb{1, 2, 3}));
  ASSERT_EQ(f.term.title_stack().size(), 1u);
  ASSERT_EQ(f.term.cursor_style(), (CursorStyle{CursorShape::Beam, true}));
  ASSERT_EQ(f.term.keyboard_mode_stack(), std::vector<std::uint8_t>{1});
  // History, a region, a cleared tab stop, modes, a designation and the alternate screen.
  f.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\x1b[2;4r\x1b[3g\x1b[?1h\x1b[4h\x1b=\x1b(0\x0e");
  f.feed("\x1b[?1049h\x1b(0alt");
  ASSERT_TRUE(contains(f.term.mode(), TermMode::ALT_SCREEN));
  f.listener->clear();
  f.term.reset_damage();

  f.feed(
      "\x1b"
      "c");

  const Term& term = f.term;
  EXPECT_EQ(bits(term.mode()), 0x28081u | 0x10000u);
  EXPECT_EQ(term.grid().history_size(), 0u);
  EXPECT_EQ(term.grid().max_scroll_limit(), 1000u) << "the primary grid is active again";
  for (std::int32_t line = 0; line < 5; ++line) EXPECT_EQ(f.line(line), "") << line;
  EXPECT_EQ(term.grid().cursor, GridCursor{});
  EXPECT_EQ(term.grid().saved_cursor, GridCursor{});
  EXPECT_EQ(term.inactive_grid().cursor, GridCursor{});
  EXPECT_EQ(term.active_charset(), CharsetSlot::G0);
  EXPECT_EQ(term.scroll_region(), (LineRange{Line(0), Line(5)}));
  for (std::size_t column = 0; column < 20; ++column) EXPECT_EQ(term.tabs()[Column(column)], column % 8 == 0);
  EXPECT_TRUE(term.title_stack().empty());
  EXPECT_FALSE(term.title());
  EXPECT_FALSE(term.selection());
  EXPECT_FALSE(term.cursor_style());
  EXPECT_TRUE(term.keyboard_mode_stack().empty());
  EXPECT_TRUE(term.inactive_keyboard_mode_stack().empty());
  EXPECT_EQ(term.vi_mode_cursor().point, at(0, 0));
  EXPECT_EQ(term.colors()[3], (Rgb{1, 2, 3})) << "colour overrides stay";
  EXPECT_EQ(f.listener->texts(), (std::vector<std::string>{"CursorBlinkingChange"}));
  EXPECT_TRUE(f.term.damage_state().full);

  f.feed("q");  // the designations are gone too
  EXPECT_EQ(f.line(0), "q");
}

}  // namespace
}  // namespace vozizu::terminal
