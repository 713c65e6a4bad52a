// Modes through CSI h / l where a case cannot say it: the cursor style a report pins, damage, and a
// report while a synchronized update is pending. Mode bits, records, reports, origin mode and the
// alternate screen are cases in cases/modes.case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escape/escape_fixture.h"

namespace vozizu::terminal {
namespace {

using testing::at;
using testing::EscapeFixture;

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

TEST(Modes, InsertResetAlwaysDamagesFully) {
  EscapeFixture f;
  f.term.reset_damage();
  f.feed("\x1b[4l");
  EXPECT_TRUE(f.term.damage_state().full);
}

}  // namespace
}  // namespace vozizu::terminal
