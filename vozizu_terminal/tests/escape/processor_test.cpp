// The escape-sequence processor driving a real terminal: event routing, the last printed character,
// the synchronized update and the DCS records.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "escape/escape_fixture.h"
#include "escape/sync_sequences.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/term/escape_target.h"

namespace vozizu::terminal {
namespace {

using namespace std::chrono_literals;
using log::CapturedRecord;
using log::Level;
using testing::at;
using testing::EscapeFixture;

using testing::BSU;
using testing::cat;
using testing::ESU;

using testing::texts_at;

// Released bytes are all parsed, in order: a begin among them (here a form the scan does not
// recognise, after the end sequence) does not divert the rest of the release into a new update.
TEST(EscapeProcessor, BeginInsideReleasedBytesDoesNotStopTheRelease) {
  EscapeFixture f;
  log::ScopedCapture capture;
  f.feed(cat({BSU, "a", ESU, "b\x1b[?2026;1hc"}));
  EXPECT_EQ(f.line(0), "abc");
  EXPECT_FALSE(f.processor.sync_deadline());
  EXPECT_EQ(f.processor.sync_buffered_len(), 0u);

  f.feed(cat({BSU, "d\x1b[?2026;1he"}));
  EXPECT_EQ(f.line(0), "abc");
  f.processor.end_sync_update(f.term);  // the held begin does not hold back the e
  EXPECT_EQ(f.line(0), "abcde");
  EXPECT_FALSE(f.processor.sync_deadline());
}

TEST(EscapeProcessor, SyncUpdateSurvivesFullResetAndKeepsLastPrintedCharacter) {
  EscapeFixture f;
  f.feed(cat({"q", BSU,
              "\x1b"
              "c",
              "z"}));
  EXPECT_EQ(f.line(0), "q");
  f.processor.end_sync_update(f.term);
  EXPECT_EQ(f.line(0), "z");
  f.feed(
      "\x1b"
      "c");
  EXPECT_EQ(f.processor.last_printed(), U'z');
  f.feed("\x1b[2b");
  EXPECT_EQ(f.line(0), "zz");
}

TEST(EscapeProcessor, LastPrintedCharacter) {
  struct Case {
    const char* bytes;
    const char* line;
  };
  const Case cases[] = {
      {"x\x1b[3b", "xxxx"},
      {"x\x7f\x1b[b", "x"},               // DEL is the last printed character, and prints nothing
      {"\xe2(\x1b[b", "\xef\xbf\xbd(("},  // U+FFFD, then '(' which is repeated
      {"\xc3\xa9\x1b[2b", "\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"ab\x1b[2J\x1b[H\x1b[b", "b"},  // erasing does not forget it
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    f.feed(c.bytes);
    EXPECT_EQ(f.line(0), c.line) << c.bytes;
  }
}

TEST(EscapeProcessor, RepeatWithoutPrecedingCharacterLogs) {
  EscapeFixture f;
  log::ScopedCapture capture;
  f.feed("\x1b[5b");
  EXPECT_EQ(f.line(0), "");
  EXPECT_EQ(texts_at(capture, kEscapeLogTarget), (std::vector<std::string>{"tried to repeat with no preceding char"}));
}

TEST(EscapeProcessor, Utf8AcrossSlicesAndInvalidSequences) {
  EscapeFixture f;
  f.feed("\xe2\x94");
  f.feed("\x80");
  f.feed("\xe2(");
  EXPECT_EQ(f.line(0), "\xe2\x94\x80\xef\xbf\xbd(");
}

TEST(EscapeProcessor, LoneC1ByteIsExecutedNotACsi) {
  EscapeFixture f;
  log::ScopedCapture capture;
  f.feed(
      "\x9b"
      "1A");
  EXPECT_EQ(f.line(0), "1A");
  EXPECT_EQ(texts_at(capture, kEscapeLogTarget), (std::vector<std::string>{"[unhandled] execute byte=9b"}));
}

TEST(EscapeProcessor, DcsStringIsLoggedAndDropped) {
  EscapeFixture f;
  log::ScopedCapture capture;
  f.feed("\x1bP1$qm\x1b\\");
  EXPECT_EQ(f.line(0), "");
  EXPECT_EQ(f.cursor(), at(0, 0));
  EXPECT_EQ(texts_at(capture, kEscapeLogTarget),
            (std::vector<std::string>{"[unhandled hook] params=[1], ints: [36], ignore: false, action: 'q'",
                                      "[unhandled put] byte=109", "[unhandled unhook]"}));
}

TEST(EscapeProcessor, ParameterLimits) {
  EscapeFixture f;
  log::ScopedCapture capture;
  std::string forty = "\x1b[";
  for (int i = 0; i < 40; ++i) forty += "1;";
  forty += "1A";
  f.feed("\n\n" + forty);
  EXPECT_EQ(f.cursor(), at(2, 0)) << "a sequence with more than 32 values is not run";
  f.feed("\x1b[99999z");
  const auto texts = texts_at(capture, kEscapeLogTarget);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("[Unhandled CSI] action='A', params=[1;1;", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1], "[Unhandled CSI] action='z', params=[65535], intermediates=[]");
}

TEST(EscapeProcessor, OscIsDispatchedWithItsParameters) {
  EscapeFixture f;
  log::ScopedCapture capture;
  f.feed("\x1b]7;a;b\x07");
  f.feed("\x1b]9;c\x1b\\");
  EXPECT_EQ(texts_at(capture, kEscapeLogTarget),
            (std::vector<std::string>{"[unhandled osc_dispatch]: [['7', ],['a', ],['b', ],] at line 1341",
                                      "[unhandled osc_dispatch]: [['9', ],['c', ],] at line 1341"}));
}

}  // namespace
}  // namespace vozizu::terminal
