// Public and private modes through CSI h / l, their side effects, and the DECRQM reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escape/escape_fixture.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::terminal {
namespace {

using testing::at;
using testing::EscapeFixture;

constexpr std::uint32_t kInitial = 0x28081;

TEST(Modes, Bits) {
  struct Case {
    const char* bytes;
    std::uint32_t mode;
  };
  const Case cases[] = {
      {"\x1b[4h", kInitial | 0x400},
      {"\x1b[4h\x1b[4l", kInitial},
      {"\x1b[20h", kInitial | 0x100},
      {"\x1b[?1h", kInitial | 0x2},
      {"\x1b[?7l", kInitial & ~0x80u},
      {"\x1b[?25l", kInitial & ~0x1u},
      {"\x1b[?1004h\x1b[?1007l\x1b[?1042l\x1b[?2004h", (kInitial | 0x800 | 0x10) & ~0x8000u & ~0x20000u},
      {"\x1b[?1000h\x1b[?1002h", kInitial | 0x2000},
      {"\x1b[?1002h\x1b[?1003h", kInitial | 0x40},
      {"\x1b[?1003h\x1b[?1000h", kInitial | 0x8},
      {"\x1b[?1002h\x1b[?1000l", kInitial | 0x2000},  // a reset clears only its own bit
      {"\x1b[?1005h\x1b[?1006h", kInitial | 0x20},
      {"\x1b[?1006h\x1b[?1005h", kInitial | 0x4000},
      {"\x1b[?1005h\x1b[?1006h\x1b[?1006l", kInitial},
      {"\x1b[?47h\x1b[?1047h\x1b[?1048h", kInitial},
      {"\x1b[?2026h\x1b[?2026l", kInitial},
      {"\x1b[?25l\x1b[?47;25h", kInitial},  // an unknown number does not stop the others
      {"\x1b[1;4;7h", kInitial | 0x400},     // public 1 and 7 are unknown
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    f.feed(c.bytes);
    f.processor.end_sync_update(f.term);
    EXPECT_EQ(bits(f.term.mode()), c.mode) << c.bytes;
  }
}

TEST(Modes, LogRecords) {
  struct Case {
    const char* bytes;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"\x1b[4h", {"Setting public mode: Insert"}},
      {"\x1b[20l", {}},
      {"\x1b[5h\x1b[5l", {"Ignoring unknown mode 5 in set_mode", "Ignoring unknown mode 5 in unset_mode"}},
      {"\x1b[?1049h", {"Setting private mode: SwapScreenAndSetRestoreCursor", "Setting keyboard mode to TermMode(0x0)"}},
      {"\x1b[?47h\x1b[?1047l",
       {"Ignoring unknown mode 47 in set_private_mode", "Ignoring unknown mode 1047 in unset_private_mode"}},
      {"\x1b[?1003l", {"Unsetting private mode: ReportAllMouseMotion"}},
      {"\x1b[?3$p\x1b[4$p\x1b[?9999$p\x1b[$p",
       {"Reporting private mode Named(ColumnMode)", "Reporting mode Named(Insert)",
        "Reporting private mode Unknown(9999)", "Reporting mode Unknown(0)"}},
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    log::ScopedCapture capture;
    f.feed(c.bytes);
    std::vector<std::string> texts;
    for (const auto& record : capture.records()) texts.push_back(record.text);
    EXPECT_EQ(texts, c.texts) << c.bytes;
  }
}

TEST(Modes, MouseModesAlwaysMarkTheMouseCursorDirty) {
  EscapeFixture f;
  f.feed("\x1b[?1000h\x1b[?1000h\x1b[?1002l\x1b[?1003h\x1b[?1004h\x1b[?1006h");
  EXPECT_EQ(f.listener->texts(),
            (std::vector<std::string>{"MouseCursorDirty", "MouseCursorDirty", "MouseCursorDirty", "MouseCursorDirty"}));
}

TEST(Modes, Reports) {
  struct Case {
    const char* bytes;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {"\x1b[?3$p", {"\x1b[?3;0$y"}},
      {"\x1b[?3h\x1b[?3$p", {"\x1b[?3;0$y"}},
      {"\x1b[?2026$p", {"\x1b[?2026;2$y"}},
      {"\x1b[?9999$p", {"\x1b[?9999;0$y"}},
      {"\x1b[$p", {"\x1b[0;0$y"}},
      {"\x1b[?$p", {"\x1b[?0;0$y"}},
      {"\x1b[20$p\x1b[20h\x1b[20$p", {"\x1b[20;2$y", "\x1b[20;1$y"}},
      {"\x1b[4h\x1b[4;20$p", {"\x1b[4;1$y"}},  // only the first parameter is reported
      {"\x1b[?1$p\x1b[?7$p\x1b[?25l\x1b[?25$p", {"\x1b[?1;2$y", "\x1b[?7;1$y", "\x1b[?25;2$y"}},
      {"\x1b[?1049$p\x1b[?1049h\x1b[?1049$p", {"\x1b[?1049;2$y", "\x1b[?1049;1$y"}},
      {"\x1b[?1002h\x1b[?1000$p\x1b[?1002$p", {"\x1b[?1000;2$y", "\x1b[?1002;1$y"}},
      {"\x1b[?6h\x1b[?6$p\x1b[?12l\x1b[?12$p", {"\x1b[?6;1$y", "\x1b[?12;2$y"}},
      {"\x1b[4$p\x1b[2$p", {"\x1b[4;2$y", "\x1b[2;0$y"}},
      {"\x1b[?0004$p", {"\x1b[?4;0$y"}},
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    f.feed(c.bytes);
    EXPECT_EQ(f.replies(), c.replies) << c.bytes;
  }
}

TEST(Modes, SyncUpdateReportsResetWhilePending) {
  EscapeFixture f;
  f.feed("\x1b[?2026h");
  ASSERT_TRUE(f.processor.sync_deadline());
  f.term.report_private_mode(2026);
  EXPECT_EQ(f.replies(), (std::vector<std::string>{"\x1b[?2026;2$y"}));
}

TEST(Modes, BlinkingCursorOverride) {
  TermOptions options = EscapeFixture::default_options();
  options.default_cursor_style = CursorStyle{CursorShape::Underline, true};
  {
    EscapeFixture f(TermSize{80, 24}, options);
    f.feed("\x1b[?12$p");
    EXPECT_EQ(f.replies(), (std::vector<std::string>{"\x1b[?12;1$y"}));
    EXPECT_EQ(f.term.cursor_style(), (CursorStyle{CursorShape::Underline, true})) << "the report pins the style";
  }
  {
    options.default_cursor_style = CursorStyle{CursorShape::Beam, false};
    EscapeFixture f(TermSize{80, 24}, options);
    f.feed("\x1b[?12h");
    EXPECT_EQ(f.term.cursor_style(), (CursorStyle{CursorShape::Beam, true}));
    f.feed("\x1b[?12l");
    EXPECT_EQ(f.term.cursor_style(), (CursorStyle{CursorShape::Beam, false}));
    EXPECT_EQ(f.listener->texts(), (std::vector<std::string>{"CursorBlinkingChange", "CursorBlinkingChange"}));
  }
}

TEST(Modes, ColumnModeBlanksAndHomes) {
  for (const char* sequence : {"\x1b[?3h", "\x1b[?3l"}) {
    EscapeFixture f(TermSize{10, 5});
    f.feed("a\r\nb\x1b[2;4r\x1b[?6h\x1b[2;3H");
    ASSERT_EQ(f.cursor(), at(2, 2));
    f.term.reset_damage();
    f.feed(sequence);
    EXPECT_EQ(f.term.scroll_region(), (LineRange{Line(0), Line(5)})) << sequence;
    EXPECT_EQ(f.cursor(), at(0, 0)) << sequence;
    EXPECT_EQ(f.line(0), "") << sequence;
    EXPECT_EQ(f.line(1), "") << sequence;
    EXPECT_EQ(f.term.columns(), 10u);
    EXPECT_TRUE(f.term.damage_state().full);
  }
}

TEST(Modes, OriginModeHomesOnSetOnly) {
  EscapeFixture f;
  f.feed("\x1b[5;10r\x1b[8;3H\x1b[?6h");
  EXPECT_EQ(f.cursor(), at(4, 0));
  f.feed("\x1b[2;2H\x1b[?6l");
  EXPECT_EQ(f.cursor(), at(5, 1));
}

TEST(Modes, InsertResetAlwaysDamagesFully) {
  EscapeFixture f;
  f.term.reset_damage();
  f.feed("\x1b[4l");
  EXPECT_TRUE(f.term.damage_state().full);
}

TEST(Modes, AlternateScreenIsIdempotent) {
  EscapeFixture f;
  f.feed("main\x1b[?1049hal");
  EXPECT_EQ(f.line(0), "    al");
  f.feed("\x1b[?1049h");  // already there: no second save or clear
  EXPECT_EQ(f.line(0), "    al");
  f.feed("\x1b[?1049l");
  EXPECT_EQ(f.line(0), "main");
  EXPECT_EQ(f.cursor(), at(0, 4));
  f.feed("\x1b[?1049l");
  EXPECT_EQ(f.line(0), "main");
  EXPECT_FALSE(contains(f.term.mode(), TermMode::ALT_SCREEN));
}

}  // namespace
}  // namespace vozizu::terminal
