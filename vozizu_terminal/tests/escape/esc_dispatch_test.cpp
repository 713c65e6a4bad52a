// ESC sequences through the processor: designations and character sets, keypad mode, tab stops,
// reverse index, save/restore, DECALN, and the full reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escape/escape_fixture.h"
#include "vozizu/terminal/term/escape_target.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::terminal {
namespace {

using testing::at;
using testing::EscapeFixture;

std::vector<std::string> texts_at(const log::ScopedCapture& capture, std::string_view target) {
  std::vector<std::string> texts;
  for (const auto& record : capture.records()) {
    if (record.target == target) texts.push_back(record.text);
  }
  return texts;
}

TEST(EscDispatch, CharacterSets) {
  struct Case {
    const char* bytes;
    const char* line;
  };
  const Case cases[] = {
      {"\x1b(0q_x", "\xe2\x94\x80 \xe2\x94\x82"},
      {"\x1b(0\x1b(Bq", "q"},
      {"\x1b)0q\x0eq\x0fq", "q\xe2\x94\x80q"},
      {"\x0e\x1b(0q", "q"},  // SO with only G0 designated: G1 is still Ascii
      {"\x1b*0\x1b+0q", "q"},  // G2 and G3 can be designated, never selected
      {"\x1b(Aq\x1b((0q\x1b-0q", "qqq"},
      {"\x1b(0\x1b" "7\x1b(B\x1b" "8q", "\xe2\x94\x80"},  // restore brings the designation back
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    f.feed(c.bytes);
    EXPECT_EQ(f.line(0), c.line) << c.bytes;
  }
}

TEST(EscDispatch, LogRecords) {
  struct Case {
    const char* bytes;
    std::vector<std::string> term;
    std::vector<std::string> escape;
  };
  const Case cases[] = {
      {"\x1b*0", {"Configuring charset G2 as SpecialCharacterAndLineDrawing"}, {}},
      {"\x1b+B", {"Configuring charset G3 as Ascii"}, {}},
      {"\x1b(A", {}, {"[unhandled] esc_dispatch ints=[40], byte='A' (41)"}},
      {"\x1b((0", {}, {"[unhandled] esc_dispatch ints=[40, 40], byte='0' (30)"}},
      {"\x1b-0", {}, {"[unhandled] esc_dispatch ints=[45], byte='0' (30)"}},
      {"\x1b#3", {}, {"[unhandled] esc_dispatch ints=[35], byte='3' (33)"}},
      {"\x1b(\\", {}, {"[unhandled] esc_dispatch ints=[40], byte='\\\\' (5c)"}},
      {"\x1bn", {}, {"[unhandled] esc_dispatch ints=[], byte='n' (6e)"}},
      {"\x1b\\", {}, {}},
      {"\x1b=\x1b>", {"Setting keypad application mode", "Unsetting keypad application mode"}, {}},
      {"\x1bH", {"Setting horizontal tabstop"}, {}},
      {"\n\x1bM", {"Linefeed", "Reversing index"}, {}},
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    log::ScopedCapture capture;
    f.feed(c.bytes);
    EXPECT_EQ(texts_at(capture, kTermLogTarget), c.term) << c.bytes;
    EXPECT_EQ(texts_at(capture, kEscapeLogTarget), c.escape) << c.bytes;
  }
}

TEST(EscDispatch, KeypadMode) {
  EscapeFixture f;
  f.feed("\x1b=");
  EXPECT_TRUE(contains(f.term.mode(), TermMode::APP_KEYPAD));
  f.feed("\x1b>");
  EXPECT_FALSE(contains(f.term.mode(), TermMode::APP_KEYPAD));
}

TEST(EscDispatch, CursorMovements) {
  struct Case {
    const char* name;
    const char* bytes;
    Point cursor;
    std::vector<std::string> lines;  // the first lines of the screen
  };
  const Case cases[] = {
      {"index", "ab\x1b" "D", at(1, 2), {"ab", ""}},
      {"next line", "ab\x1b" "E", at(1, 0), {"ab", ""}},
      {"next line on the region's last line scrolls it",
       "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[3;2H\x1b" "E", at(2, 0), {"a", "c", "", "d"}},
      {"reverse index in the middle", "\x1b[5;7Hx\x1bM", at(3, 7), {}},
      {"reverse index on the region's first line scrolls it down",
       "a\r\nb\r\nc\x1b[2;3r\x1b[2;4H\x1bM", at(1, 3), {"a", "", "b", ""}},
      {"reverse index on line 0 above the region", "a\x1b[3;5r\x1b[1;2H\x1bM", at(0, 1), {"a"}},
      // The wrap still pending after the move takes y to the start of line 2.
      {"reverse index keeps pending wrap", "\x1b[3;80Hx\x1bMy", at(2, 1), {"", ""}},
      {"restore without save", "\x1b[4;6H\x1b" "8", at(0, 0), {}},
      {"save and restore", "\x1b[4;6H\x1b" "7\x1b[H\x1b" "8", at(3, 5), {}},
      {"tab stop set by ESC H", "\x1b[1;6H\x1bH\r\x1b[C\t", at(0, 5), {}},
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    f.feed(c.bytes);
    EXPECT_EQ(f.cursor(), c.cursor) << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(f.line(static_cast<std::int32_t>(i)), c.lines[i]) << c.name << " line " << i;
    }
  }
}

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

  f.feed("\x1b" "c");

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
