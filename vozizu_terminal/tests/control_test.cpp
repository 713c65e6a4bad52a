// The C0 control dispatcher and the operations it runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "support/term_text.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/term/execute.h"

namespace vozizu::terminal {
namespace {

using testing::feed;
using testing::line_text;
using testing::TermFixture;

using testing::at;

// Handled controls log at Trace under the terminal target, and LF, VT and FF all log as
// "Linefeed". Bytes with no handler, including the C1 bytes 0x84 and 0x9B, log at Debug under the
// escape target with the byte as two lowercase hex digits.
TEST(Execute, LogsEachControlAndTheUnhandledOnes) {
  struct Case {
    std::uint8_t byte;
    log::CapturedRecord record;
  };
  const std::string term = "vozizu_terminal::term";
  const std::string escape = "vozizu_escape";
  const Case cases[] = {
      {0x07, {log::Level::Trace, term, "Bell"}},
      {0x08, {log::Level::Trace, term, "Backspace"}},
      {0x0A, {log::Level::Trace, term, "Linefeed"}},
      {0x0B, {log::Level::Trace, term, "Linefeed"}},
      {0x0C, {log::Level::Trace, term, "Linefeed"}},
      {0x0D, {log::Level::Trace, term, "Carriage return"}},
      {0x0E, {log::Level::Trace, term, "Setting active charset G1"}},
      {0x0F, {log::Level::Trace, term, "Setting active charset G0"}},
      {0x1A, {log::Level::Trace, term, "[unimplemented] Substitute"}},
      {0x00, {log::Level::Debug, escape, "[unhandled] execute byte=00"}},
      {0x06, {log::Level::Debug, escape, "[unhandled] execute byte=06"}},
      {0x18, {log::Level::Debug, escape, "[unhandled] execute byte=18"}},
      {0x1F, {log::Level::Debug, escape, "[unhandled] execute byte=1f"}},
      {0x84, {log::Level::Debug, escape, "[unhandled] execute byte=84"}},
      {0x9B, {log::Level::Debug, escape, "[unhandled] execute byte=9b"}},
  };
  // Each byte gets a fresh capture and a fresh terminal, so the one record compared was written by
  // that single execute call.
  for (const Case& c : cases) {
    log::ScopedCapture capture;
    TermFixture f;
    TermTestPeer::grid(f.term).cursor.point = at(5, 5);
    execute(f.term, c.byte);
    EXPECT_EQ(capture.records(), std::vector<log::CapturedRecord>{c.record}) << int{c.byte};
  }
  // The tab writes no record of its own.
  log::ScopedCapture capture;
  TermFixture f;
  // The tab runs with an empty capture, so any record it wrote would show up here.
  execute(f.term, 0x09);
  EXPECT_TRUE(capture.records().empty());
}

// The bytes include ESC and CAN. Passed straight to execute, none of them changes the text or the
// cursor, posts an event or damages a cell.
TEST(Execute, UnhandledBytesChangeNothing) {
  TermFixture f(TermSize{10, 3});
  feed(f.term, U"ab");
  // damage followed by reset_damage discards the damage from printing "ab", so only what the bytes
  // do is counted afterwards.
  f.term.damage();
  f.term.reset_damage();
  for (const std::uint8_t byte : {0x00, 0x05, 0x11, 0x18, 0x1B, 0x1C, 0x80, 0x9F}) execute(f.term, byte);
  EXPECT_EQ(line_text(f.term, 0), "ab");
  EXPECT_EQ(f.term.grid().cursor.point, at(0, 2));
  EXPECT_EQ(f.listener->size(), 0u);
  // Column 2 is the damage pass's own old and new cursor cell, and nothing else is damaged.
  EXPECT_EQ(f.term.damage().damaged_lines(), (std::vector<LineDamageBounds>{{0, 2, 2}}));
}

// Three BEL bytes give three events: repeated bells are not merged.
TEST(Execute, BellPostsOneEventPerByte) {
  TermFixture f;
  feed(f.term, U"\a\a\a");
  EXPECT_EQ(f.listener->texts(), (std::vector<std::string>{"Bell", "Bell", "Bell"}));
}

// With ten columns, "0123456789" leaves the cursor on column 9 with a wrap pending. Backspace then
// goes to 8 and carriage return to 0, and both clear the flag. The damage runs from the new cursor
// column to the old one, for example 2..3 for backspace after "abc".
TEST(Execute, BackspaceAndCarriageReturn) {
  struct Case {
    const char* name;
    std::u32string printed;
    char32_t control;
    Point cursor;
    std::vector<LineDamageBounds> damage;  // with the damage pass's old and new cursor cells
  };
  const Case cases[] = {
      {"backspace moves one left", U"abc", U'\b', at(0, 2), {{0, 2, 3}}},
      {"backspace in column 0 does nothing", U"", U'\b', at(0, 0), {{0, 0, 0}}},
      {"backspace clears the pending wrap", U"0123456789", U'\b', at(0, 8), {{0, 8, 9}}},
      {"carriage return damages the line up to the cursor", U"abcd", U'\r', at(0, 0), {{0, 0, 4}}},
      {"carriage return clears the pending wrap", U"0123456789", U'\r', at(0, 0), {{0, 0, 9}}},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 3});
    feed(f.term, c.printed);
    f.term.damage();
    f.term.reset_damage();
    feed(f.term, std::u32string(1, c.control));
    EXPECT_EQ(f.term.grid().cursor.point, c.cursor) << c.name;
    EXPECT_FALSE(f.term.grid().cursor.input_needs_wrap) << c.name;
    EXPECT_EQ(f.term.damage().damaged_lines(), c.damage) << c.name;
  }
}

// On a one-column screen, "a" leaves the cursor in column 0 with a wrap pending. Backspace cannot
// move from there, and the flag stays set.
TEST(Execute, BackspaceInColumnZeroKeepsThePendingWrap) {
  TermFixture f(TermSize{1, 3});
  feed(f.term, U"a\b");
  EXPECT_TRUE(f.term.grid().cursor.input_needs_wrap);
}

// A tab writes '\t' into the cell it leaves only when that cell is blank, so a printed 'c'
// survives. With default stops every eight columns, nine tabs from column 0 reach 72, the tenth
// goes to the last column, 79, and later tabs stay there. A tab after a full line only performs
// the pending wrap.
TEST(Execute, HorizontalTab) {
  struct Case {
    const char* name;
    TermSize size;
    std::u32string text;
    Point cursor;
    bool wrap_pending;
    std::vector<std::pair<Point, char32_t>> cells;
  };
  const Case cases[] = {
      {"a tab over a blank leaves a tab character", {80, 3}, U"abc\t", at(0, 8), false, {{at(0, 3), U'\t'}}},
      {"a tab from a stop goes to the next stop",
       {80, 3},
       U"\t\t",
       at(0, 16),
       false,
       {{at(0, 0), U'\t'}, {at(0, 8), U'\t'}}},
      {"a tab over a character keeps it", {80, 3}, U"abc\b\t", at(0, 8), false, {{at(0, 2), U'c'}}},
      {"a tab past the last stop goes to the last column",
       {80, 3},
       U"\t\t\t\t\t\t\t\t\t\t\t",
       at(0, 79),
       false,
       {{at(0, 72), U'\t'}}},
      {"a tab in the last column stays and still marks the blank",
       {80, 3},
       U"\t\t\t\t\t\t\t\t\t\t\t\t",
       at(0, 79),
       false,
       {{at(0, 79), U'\t'}}},
      {"a tab after a full line only wraps",
       {10, 3},
       U"0123456789\t",
       at(1, 0),
       false,
       {{at(0, 9), U'9'}, {at(1, 0), U' '}}},
  };
  // Each case gets a fresh terminal of its own size.
  for (const Case& c : cases) {
    TermFixture f(c.size);
    feed(f.term, c.text);
    EXPECT_EQ(f.term.grid().cursor.point, c.cursor) << c.name;
    EXPECT_EQ(f.term.grid().cursor.input_needs_wrap, c.wrap_pending) << c.name;
    for (const auto& [point, ch] : c.cells) EXPECT_EQ(f.term.grid()[point].c, ch) << c.name;
  }
}

// Without LINE_WRAP, the wrap pending at column 9 cannot be performed. The tab then does nothing
// at all, and both the cursor and the flag stay as they were.
TEST(Execute, HorizontalTabDamagesNothingAndRespectsLineWrap) {
  TermFixture f(TermSize{10, 3});
  TermTestPeer::mode(f.term) &= ~TermMode::LINE_WRAP;
  feed(f.term, U"0123456789");
  f.term.damage();
  f.term.reset_damage();
  feed(f.term, U"\t");  // no wrap without LINE_WRAP: nothing happens
  EXPECT_EQ(f.term.grid().cursor.point, at(0, 9));
  EXPECT_TRUE(f.term.grid().cursor.input_needs_wrap);

  // The second terminal checks that the tab itself damages no cells on a fresh screen.
  TermFixture g(TermSize{80, 3});
  g.term.damage();
  g.term.reset_damage();
  feed(g.term, U"\t");
  // Only the damage pass's own cursor cells: the old (0, 0) and the new (0, 8).
  EXPECT_EQ(g.term.damage().damaged_lines(), (std::vector<LineDamageBounds>{{0, 0, 8}}));
}

TEST(Execute, LineFeedsKeepTheColumnEvenWithNewLineMode) {
  TermFixture f(TermSize{10, 3});
  TermTestPeer::mode(f.term) |= TermMode::LINE_FEED_NEW_LINE;
  feed(f.term, U"abc\n\v\f");
  EXPECT_EQ(f.term.grid().cursor.point, at(2, 3));
  EXPECT_EQ(f.term.grid().history_size(), 1u);
}

// SO selects slot G1 and SI selects G0.
TEST(Execute, ShiftOutAndInSwitchTheActiveSlot) {
  TermFixture f;
  execute(f.term, 0x0E);
  EXPECT_EQ(f.term.active_charset(), CharsetSlot::G1);
  execute(f.term, 0x0F);
  EXPECT_EQ(f.term.active_charset(), CharsetSlot::G0);
}

}  // namespace
}  // namespace vozizu::terminal
