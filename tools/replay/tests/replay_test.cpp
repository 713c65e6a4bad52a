/*
 * Drives `Replay` directly, without the command line. The tests cover the trimmed screen text, the
 * ending of a pending synchronized update, replies and events in recording order, and answers to
 * colour queries. They also check that every slice size gives the same grid, replies and events,
 * and how the dump's size follows the history limit rather than the lines fed.
 */
#include "vozizu/replay/replay.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vozizu/color/colors.h"

namespace vozizu::replay {
namespace {

using namespace vozizu::terminal;

// Views the text's bytes without copying, so the text must outlive the call that uses the span.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Only the size and history are set; every other option keeps its default, including the
// 65536-byte chunk.
ReplayOptions sized(std::size_t columns, std::size_t lines, std::size_t history) {
  ReplayOptions options;
  options.columns = columns;
  options.lines = lines;
  options.history = history;
  return options;
}

TEST(Replay, ScreenTextShowsTheVisibleLinesTrimmed) {
  Replay replay(sized(10, 4, 100));
  // Five lines into a four-line screen: the first goes into the history. A wide character shows once,
  // a combining accent follows its base, blanks inside a line stay and trailing ones go.
  replay.run(
      bytes("gone\r\na  b   \r\n\xe4\xb8\xad"
            "e\xcc\x81|\r\n\r\n   \x1b[1;10Hz"));
  // "gone" has scrolled into the history. CSI 1;10H puts "z" in column 10 of the top line, so the
  // blanks between "b" and "z" stay. The last line held only blanks and prints empty.
  EXPECT_EQ(screen_text(replay.term()),
            "a  b     z\n\xe4\xb8\xad"
            "e\xcc\x81|\n\n\n");
}

// The update is begun but never ended. `run` ends it at the end, so "held" shows on the screen.
TEST(Replay, APendingSynchronizedUpdateIsEndedAtTheEnd) {
  Replay replay(sized(10, 2, 0));
  replay.run(
      bytes("\x1b[?2026h"
            "held"));
  EXPECT_EQ(screen_text(replay.term()), "held\n\n");
}

// Each DECRQM query gives one reply (9 and 7 bytes) and a PtyWrite event; the bell lies between
// them in both lists.
TEST(Replay, RepliesAndEventsInOrder) {
  Replay replay(sized(10, 2, 0));
  replay.run(bytes("\x1b[?25$p\a\x1b[4$p"));
  EXPECT_EQ(replay.replies(), "\x1b[?25;1$y\x1b[4;2$y");
  EXPECT_EQ(replay.events(), (std::vector<std::string>{"PtyWrite(9 bytes)", "Bell", "PtyWrite(7 bytes)"}));
}

TEST(Replay, ColourQueriesAreAnsweredFromTheDefaultColoursOrTheTerminalsOverrides) {
  struct Case {
    const char* name;
    std::string recording;
    std::string replies;
  };
  // Replies end with the same terminator as the request (BEL or ESC \), and each colour part is
  // written with its two hex digits doubled. A cursor colour the program never set gets no reply,
  // while a colour the program set wins until OSC 110 resets it.
  const std::vector<Case> cases = {
      {"palette entry, BEL", "\x1b]4;1;?\a", "\x1b]4;1;rgb:acac/4242/4242\a"},
      {"foreground, ST", "\x1b]10;?\x1b\\", "\x1b]10;rgb:d8d8/d8d8/d8d8\x1b\\"},
      {"background, BEL", "\x1b]11;?\a", "\x1b]11;rgb:1818/1818/1818\a"},
      {"unset cursor colour: no reply", "\x1b]12;?\a", ""},
      {"cube entry", "\x1b]4;17;?\a", "\x1b]4;17;rgb:0000/0000/5f5f\a"},
      {"override set by the peer wins", "\x1b]4;2;rgb:ff/00/00\a\x1b]4;2;?\a", "\x1b]4;2;rgb:ffff/0000/0000\a"},
      {"cursor colour once set", "\x1b]12;#102030\a\x1b]12;?\a", "\x1b]12;rgb:1010/2020/3030\a"},
      {"reset brings the default back", "\x1b]10;#010203\a\x1b]110\a\x1b]10;?\a", "\x1b]10;rgb:d8d8/d8d8/d8d8\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay replay(sized(10, 2, 0));
    replay.run(bytes(c.recording));
    EXPECT_EQ(replay.replies(), c.replies);
  }
}

TEST(Replay, EverySliceSizeGivesTheSameOutcome) {
  // The recording mixes wide characters, a synchronized update, the alternate screen, a DECRQM and
  // a DCS request, a title, and enough lines to scroll into a 20-line history. It ends in an
  // unfinished UTF-8 sequence. A chunk of 1 splits every multibyte character and escape sequence.
  const std::string recording =
      "\x1b[31mred\x1b[m plain \xe4\xb8\xad\xe6\x96\x87 \xe2\x94\x80\r\n"
      "\x1b[?2026h\x1b[2J\x1b[H"
      "synced\x1b[?2026l\x1b[5;3Hthere\a"
      "\x1b[?1049h\x1b[?25$p"
      "alt\x1b[?1049l"
      "back\x1bP1$qm\x1b\\\x1b]0;title\a"
      "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"
      "\xe2\x94";
  Replay whole(sized(12, 6, 20));
  whole.run(bytes(recording));
  const std::string expected_grid = grid_json(whole.term());
  for (const std::size_t chunk : {1, 2, 3, 5, 7, 8, 9, 64}) {
    SCOPED_TRACE(chunk);
    ReplayOptions options = sized(12, 6, 20);
    options.chunk = chunk;
    Replay sliced(options);
    sliced.run(bytes(recording));
    EXPECT_EQ(grid_json(sliced.term()), expected_grid);
    EXPECT_EQ(sliced.replies(), whole.replies());
    EXPECT_EQ(sliced.events(), whole.events());
  }
}

// Feeds `lines` numbered lines into a 4x3 terminal and returns its reference-test grid.
nlohmann::json dumped_after(std::size_t history, std::size_t lines) {
  // Line i holds the digit i % 10 followed by CR LF, so the cursor ends on an empty bottom line.
  Replay replay(sized(4, 3, history));
  std::string recording;
  for (std::size_t i = 0; i < lines; ++i) recording += fmt::format("{}\r\n", i % 10);
  replay.run(bytes(recording));
  return nlohmann::json::parse(grid_json(replay.term()));
}

TEST(Replay, TheDumpHoldsTheScreenAndTheWholeHistoryLimitFromIndexZero) {
  struct Case {
    std::size_t history;
    std::size_t lines_fed;
    // The first character of the newest history line, if there is one.
    std::string newest_history;
  };
  // The newest history line holds the line fed three before the last. For 4 lines fed (0 to 3),
  // the screen shows "2", "3" and a blank line, and history holds "1". For 50 lines, the line fed
  // three before the last is 47, so its digit is 7. With history but nothing fed, the history line
  // is blank, " ".
  const std::vector<Case> cases = {
      {0, 0, ""}, {0, 10, ""}, {5, 0, " "}, {5, 4, "1"}, {5, 50, "7"}, {2000, 1500, "7"}, {1200, 5000, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("history {}, {} lines", c.history, c.lines_fed));
    const nlohmann::json grid = dumped_after(c.history, c.lines_fed);
    const nlohmann::json& raw = grid["raw"];
    // The dump always holds screen plus the full history limit, however few lines were fed.
    EXPECT_EQ(raw["inner"].size(), 3 + c.history);
    EXPECT_EQ(raw["len"], 3 + c.history);
    EXPECT_EQ(raw["zero"], 0);
    EXPECT_EQ(raw["visible_lines"], 3);
    EXPECT_EQ(grid["max_scroll_limit"], c.history);
    // Physical row 1 is the middle screen line, which shows the last line fed (the cursor is below it).
    if (c.lines_fed > 0) {
      EXPECT_EQ(raw["inner"][1]["inner"][0]["c"], std::to_string((c.lines_fed - 1) % 10));
    }
    if (c.history > 0) {
      // In this dump, rows 0 to 2 are the screen and row 3 is the newest history line.
      EXPECT_EQ(raw["inner"][3]["inner"][0]["c"], c.newest_history);
    }
  }
}

}  // namespace
}  // namespace vozizu::replay
