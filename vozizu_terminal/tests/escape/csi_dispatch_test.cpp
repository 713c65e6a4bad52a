// The CSI table: parameter defaults, refused values, exact intermediate matching and the unhandled
// record, for the rows that reach cursor, erase, insert/delete, region, tab, mode and repeat
// operations.

#include <gtest/gtest.h>

#include <optional>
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

// A 10x6 screen whose lines read "0123456789", "abcdefghij", ..., with the cursor at (2, 4).
constexpr const char* kSetup = "0123456789\r\nabcdefghij\r\nABCDEFGHIJ\r\nklmnopqrst\r\nKLMNOPQRST\r\nuvwxyz\x1b[3;5H";

struct Case {
  const char* name;
  const char* bytes;
  Point cursor;
  std::vector<std::string> lines;    // all six screen lines, or none to leave them unchecked
  std::vector<std::string> unhandled;  // records under the escape-sequence layer's target
};

void run(const Case& c) {
  EscapeFixture f(TermSize{10, 6});
  f.feed(kSetup);
  log::ScopedCapture capture;
  f.feed(c.bytes);
  EXPECT_EQ(f.cursor(), c.cursor) << c.name;
  if (!c.lines.empty()) {
    EXPECT_EQ(testing::screen_lines(f.term), c.lines) << c.name;
  }
  EXPECT_EQ(texts_at(capture, kEscapeLogTarget), c.unhandled) << c.name;
}

const std::vector<std::string> kUnchanged = {"0123456789", "abcdefghij", "ABCDEFGHIJ",
                                             "klmnopqrst", "KLMNOPQRST", "uvwxyz"};

TEST(CsiDispatch, CursorRows) {
  const Case cases[] = {
      {"A default", "\x1b[A", at(1, 4), kUnchanged, {}},
      {"A zero", "\x1b[0A", at(1, 4), {}, {}},
      {"A huge", "\x1b[65535A", at(0, 4), {}, {}},
      {"B", "\x1b[2B", at(4, 4), {}, {}},
      {"e", "\x1b[e", at(3, 4), {}, {}},
      {"C", "\x1b[3C", at(2, 7), {}, {}},
      {"a", "\x1b[100a", at(2, 9), {}, {}},
      {"D", "\x1b[2D", at(2, 2), {}, {}},
      {"E", "\x1b[E", at(3, 0), {}, {}},
      {"F", "\x1b[2F", at(0, 0), {}, {}},
      {"G", "\x1b[3G", at(2, 2), {}, {}},
      {"grave", "\x1b[`", at(2, 0), {}, {}},
      {"H one parameter", "\x1b[5H", at(4, 0), {}, {}},
      {"H column only", "\x1b[;7H", at(0, 6), {}, {}},
      {"f", "\x1b[2;3f", at(1, 2), {}, {}},
      {"H zeros", "\x1b[0;0H", at(0, 0), {}, {}},
      {"d", "\x1b[6d", at(5, 4), {}, {}},
      {"I", "\x1b[I", at(2, 8), {}, {}},
      {"Z", "\x1b[9G\x1b[Z", at(2, 0), {}, {}},
      {"s with parameters saves", "\x1b[5s\x1b[H\x1b[u", at(2, 4), {}, {}},
      {"u with parameters restores", "\x1b[s\x1b[H\x1b[7u", at(2, 4), {}, {}},
  };
  for (const Case& c : cases) run(c);
}

TEST(CsiDispatch, EditRows) {
  const Case cases[] = {
      {"J below", "\x1b[J", at(2, 4), {"0123456789", "abcdefghij", "ABCD", "", "", ""}, {}},
      {"J above", "\x1b[1J", at(2, 4), {"", "", "     FGHIJ", "klmnopqrst", "KLMNOPQRST", "uvwxyz"}, {}},
      {"J refused", "\x1b[4J", at(2, 4), kUnchanged,
       {"[Unhandled CSI] action='J', params=[4], intermediates=[]"}},
      {"K right", "\x1b[K", at(2, 4), {"0123456789", "abcdefghij", "ABCD", "klmnopqrst", "KLMNOPQRST", "uvwxyz"}, {}},
      {"K all", "\x1b[2K", at(2, 4), {"0123456789", "abcdefghij", "", "klmnopqrst", "KLMNOPQRST", "uvwxyz"}, {}},
      {"K refused", "\x1b[3K", at(2, 4), kUnchanged, {"[Unhandled CSI] action='K', params=[3], intermediates=[]"}},
      {"at sign", "\x1b[2@", at(2, 4),
       {"0123456789", "abcdefghij", "ABCD  EFGH", "klmnopqrst", "KLMNOPQRST", "uvwxyz"}, {}},
      {"P", "\x1b[P", at(2, 4), {"0123456789", "abcdefghij", "ABCDFGHIJ", "klmnopqrst", "KLMNOPQRST", "uvwxyz"}, {}},
      {"X", "\x1b[0X", at(2, 4), {"0123456789", "abcdefghij", "ABCD FGHIJ", "klmnopqrst", "KLMNOPQRST", "uvwxyz"}, {}},
      {"L", "\x1b[L", at(2, 4), {"0123456789", "abcdefghij", "", "ABCDEFGHIJ", "klmnopqrst", "KLMNOPQRST"}, {}},
      {"M", "\x1b[2M", at(2, 4), {"0123456789", "abcdefghij", "KLMNOPQRST", "uvwxyz", "", ""}, {}},
      {"S scrolls the region", "\x1b[2;4r\x1b[S", at(0, 0),
       {"0123456789", "ABCDEFGHIJ", "klmnopqrst", "", "KLMNOPQRST", "uvwxyz"}, {}},
      {"T scrolls the region", "\x1b[2;4r\x1b[2T", at(0, 0),
       {"0123456789", "", "", "abcdefghij", "KLMNOPQRST", "uvwxyz"}, {}},
      {"r with bottom 0 means the screen", "\x1b[3;0r\x1b[6;1H\n", at(5, 0),
       {"0123456789", "abcdefghij", "klmnopqrst", "KLMNOPQRST", "uvwxyz", ""}, {}},
      {"r rejected", "\x1b[4;2r", at(2, 4), kUnchanged, {}},
      {"repeat", "\x1b[H=\x1b[3b", at(0, 4), {"====456789", "abcdefghij", "ABCDEFGHIJ", "klmnopqrst", "KLMNOPQRST", "uvwxyz"}, {}},
  };
  for (const Case& c : cases) run(c);
}

TEST(CsiDispatch, TabRows) {
  struct TabCase {
    const char* bytes;
    std::vector<std::size_t> stops;
    std::vector<std::string> unhandled;
  };
  const TabCase cases[] = {
      {"\x1b[9G\x1b[g", {0}, {}},
      {"\x1b[9G\x1b[0g", {0}, {}},
      {"\x1b[3g", {}, {}},
      {"\x1b[2g", {0, 8}, {"[Unhandled CSI] action='g', params=[2], intermediates=[]"}},
  };
  for (const TabCase& c : cases) {
    EscapeFixture f(TermSize{10, 6});
    log::ScopedCapture capture;
    f.feed(c.bytes);
    std::vector<std::size_t> stops;
    for (std::size_t column = 0; column < 10; ++column) {
      if (f.term.tabs()[Column(column)]) stops.push_back(column);
    }
    EXPECT_EQ(stops, c.stops) << c.bytes;
    EXPECT_EQ(texts_at(capture, kEscapeLogTarget), c.unhandled) << c.bytes;
  }
}

TEST(CsiDispatch, ModeRowsApplyEveryParameter) {
  EscapeFixture f;
  f.feed("\x1b[?25l\x1b[?25;1049h");
  EXPECT_TRUE(contains(f.term.mode(), TermMode::SHOW_CURSOR | TermMode::ALT_SCREEN));
  f.feed("\x1b[?1049;25l");
  EXPECT_FALSE(intersects(f.term.mode(), TermMode::SHOW_CURSOR | TermMode::ALT_SCREEN));
  f.feed("\x1b[4;20h");
  EXPECT_TRUE(contains(f.term.mode(), TermMode::INSERT | TermMode::LINE_FEED_NEW_LINE));
  f.feed("\x1b[20;4l");
  EXPECT_FALSE(intersects(f.term.mode(), TermMode::INSERT | TermMode::LINE_FEED_NEW_LINE));
}

TEST(CsiDispatch, SyncBeginFromAnySetPrivateModeNaming2026) {
  EscapeFixture f;
  f.feed("\x1b[?25;2026;7hx");
  EXPECT_TRUE(f.processor.sync_deadline());
  EXPECT_EQ(f.line(0), "");
  f.feed("\x1b[?2026l");
  EXPECT_EQ(f.line(0), "x");
}

TEST(CsiDispatch, SilentAndRefusedRows) {
  struct LogCase {
    const char* bytes;
    std::vector<std::string> unhandled;
  };
  const LogCase cases[] = {
      {"\x1b[?5W", {}},
      {"\x1b[1;2 k", {}},
      {"\x1b[ k", {}},
      {"\x1b[>4;1m", {}},
      {"\x1b[>4m", {}},
      {"\x1b[?4m", {}},
      {"\x1b[?W", {"[Unhandled CSI] action='W', params=[0], intermediates=[63]"}},
      {"\x1b[3;1 k", {"[Unhandled CSI] action='k', params=[3;1], intermediates=[32]"}},
      {"\x1b[1;3 k", {"[Unhandled CSI] action='k', params=[1;3], intermediates=[32]"}},
      {"\x1b[>4;3m", {"[Unhandled CSI] action='m', params=[4;3], intermediates=[62]"}},
      {"\x1b[>m", {"[Unhandled CSI] action='m', params=[0], intermediates=[62]"}},
      {"\x1b[?5m", {"[Unhandled CSI] action='m', params=[5], intermediates=[63]"}},
      {"\x1b[?4:1m", {"[Unhandled CSI] action='m', params=[4:1], intermediates=[63]"}},
      {"\x1b[1;2:3z", {"[Unhandled CSI] action='z', params=[1;2:3], intermediates=[]"}},
      {"\x1b[z", {"[Unhandled CSI] action='z', params=[0], intermediates=[]"}},
      {"\x1b[?1$A", {"[Unhandled CSI] action='A', params=[1], intermediates=[63, 36]"}},
      {"\x1b[?A", {"[Unhandled CSI] action='A', params=[0], intermediates=[63]"}},
      {"\x1b[ $p", {"[Unhandled CSI] action='p', params=[0], intermediates=[32, 36]"}},
      {"\x1b[\\", {"[Unhandled CSI] action='\\\\', params=[0], intermediates=[]"}},
  };
  for (const LogCase& c : cases) {
    EscapeFixture f;
    log::ScopedCapture capture;
    f.feed(c.bytes);
    EXPECT_EQ(f.cursor(), at(0, 0)) << c.bytes;
    EXPECT_EQ(bits(f.term.mode()), 0x28081u) << c.bytes;
    EXPECT_EQ(texts_at(capture, kEscapeLogTarget), c.unhandled) << c.bytes;
  }
}

TEST(CsiDispatch, IgnoreFlagMakesEveryRowUnhandled) {
  for (const char* bytes : {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32;33H",
                            "\x1b[1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22:23:24:25:26:27:28:29:30:31:32:33m",
                            "\x1b[ !\"H"}) {
    EscapeFixture f;
    log::ScopedCapture capture;
    f.feed("\n");
    f.feed(bytes);
    EXPECT_EQ(f.cursor(), at(1, 0)) << bytes;
    const auto texts = texts_at(capture, kEscapeLogTarget);
    ASSERT_EQ(texts.size(), 1u) << bytes;
    EXPECT_EQ(texts[0].rfind("[Unhandled CSI] action=", 0), 0u) << texts[0];
  }
}

}  // namespace
}  // namespace vozizu::terminal
