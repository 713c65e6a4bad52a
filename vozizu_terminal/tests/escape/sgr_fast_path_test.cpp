// SGR takes a shorter path when attribute records are not logged: the processor hands it straight to
// the SGR walk, which applies a table of changes to the template cell instead of one
// `CharacterAttribute` per parameter. Both paths must leave the same terminal for any input:
//
// - random SGR sequences (both separators, empty parameters, values out of range, hyperlinks set and
//   cleared) go to two terminals, one with Trace records captured and one with logging off, and their
//   templates are compared after every sequence;
// - random streams of SGR and other control sequences between text (colours whole, cut short and out
//   of range, sub-parameters, more parameters than the parser keeps, intermediates, private markers)
//   go once through the parser into the CSI table with records captured, and through the parser into
//   the processor's handler with logging off, whole and cut at every point; the screens, histories and
//   templates must match.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/null_listener.h"
#include "vozizu/base/log.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/terminal/escape/csi_dispatch.h"
#include "vozizu/terminal/escape/dispatch_state.h"
#include "vozizu/terminal/escape/performer.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/vtparse/parser.h"

namespace vozizu::terminal {
namespace {

using testing::NullListener;

void feed(Term& term, EscapeProcessor& processor, const std::string& text) {
  processor.advance(term,
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

::testing::AssertionResult same_cell(const Cell& logged, const Cell& quiet) {
  if (logged.c != quiet.c || !(logged.fg == quiet.fg) || !(logged.bg == quiet.bg) || logged.flags != quiet.flags) {
    return ::testing::AssertionFailure() << "character, colours or flags differ";
  }
  if (bool(logged.extra) != bool(quiet.extra)) {
    return ::testing::AssertionFailure() << "only one cell has extras";
  }
  if (logged.extra) {
    if (!(logged.extra->underline_color == quiet.extra->underline_color)) {
      return ::testing::AssertionFailure() << "underline colours differ";
    }
    if (bool(logged.extra->hyperlink) != bool(quiet.extra->hyperlink) ||
        (logged.extra->hyperlink && logged.extra->hyperlink->uri() != quiet.extra->hyperlink->uri())) {
      return ::testing::AssertionFailure() << "hyperlinks differ";
    }
    if (!(logged.extra->zerowidth == quiet.extra->zerowidth)) {
      return ::testing::AssertionFailure() << "zero-width characters differ";
    }
  }
  return ::testing::AssertionSuccess();
}

// Thousands of terminals and processors are made: none needs much history, and no synchronized update
// holds anything.
constexpr std::size_t kNoSyncReservation = 0;

TermOptions small_history() {
  TermOptions options;
  options.scrolling_history = 16;
  return options;
}

TEST(SgrFastPath, LoggedAndUnloggedSgrLeaveTheSameTemplate) {
  std::mt19937 rng(1234);
  const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  20, 21, 22,  23,  24,  25,
                        26, 27, 28, 29, 30, 31, 37, 38,  38,  38,  39,  40, 44, 47,  48,  48,  49,
                        58, 58, 59, 90, 93, 97, 98, 100, 105, 107, 108, 2,  5,  255, 256, 300, 65535};
  const log::Level level_before = log::max_level();
  const std::size_t rounds = test_rounds(3000);
  for (std::size_t round = 0; round < rounds; ++round) {
    Term logged(TermSize{20, 5}, small_history(), std::make_shared<NullListener>());
    Term quiet(TermSize{20, 5}, small_history(), std::make_shared<NullListener>());
    EscapeProcessor logged_processor(&escape::SyncUpdate::Clock::now, kNoSyncReservation);
    EscapeProcessor quiet_processor(&escape::SyncUpdate::Clock::now, kNoSyncReservation);
    for (int sequence = 0; sequence < 6; ++sequence) {
      std::string text;
      if (rng() % 8 == 0) {
        text += (rng() % 2) ? "\x1b]8;;http://x\x1b\\" : "\x1b]8;;\x1b\\";
      }
      text += "\x1b[";
      const int count = static_cast<int>(rng() % 7);
      for (int i = 0; i < count; ++i) {
        if (i > 0) {
          text += (rng() % 6 == 0) ? ":" : ";";
        }
        if (rng() % 10 == 0) {
          continue;  // an empty parameter
        }
        text += std::to_string(values[rng() % std::size(values)]);
      }
      text += "mx";
      {
        log::ScopedCapture capture(log::Level::Trace);
        feed(logged, logged_processor, text);
      }
      log::set_max_level(log::Level::Off);
      feed(quiet, quiet_processor, text);
      log::set_max_level(level_before);
      ASSERT_TRUE(same_cell(logged.grid().cursor.template_, quiet.grid().cursor.template_))
          << "after " << ::testing::PrintToString(text) << " in round " << round;
    }
  }
}

// The processor's handler, but every control sequence goes through the CSI table.
class ThroughCsiTable {
 public:
  ThroughCsiTable(Term& term, escape::DispatchState& state) : term_(term), state_(state), performer_(term, state) {}

  void print(char32_t c) { performer_.print(c); }
  void print_ascii_run(std::string_view run) { performer_.print_ascii_run(run); }
  void execute(std::uint8_t byte) { performer_.execute(byte); }
  void csi_dispatch(const vtparse::Params& params, vtparse::Intermediates intermediates, bool ignore, char final) {
    escape::csi_dispatch(term_, state_, params, intermediates, ignore, final);
  }
  void esc_dispatch(vtparse::Intermediates intermediates, bool ignore, std::uint8_t final) {
    performer_.esc_dispatch(intermediates, ignore, final);
  }
  void osc_dispatch(vtparse::OscParams params, bool bell_terminated) {
    performer_.osc_dispatch(params, bell_terminated);
  }
  void hook(const vtparse::Params& params, vtparse::Intermediates intermediates, bool ignore, char final) {
    performer_.hook(params, intermediates, ignore, final);
  }
  void put(std::uint8_t byte) { performer_.put(byte); }
  void unhook() { performer_.unhook(); }

 private:
  Term& term_;
  escape::DispatchState& state_;
  escape::Performer performer_;
};

// Everything the streams can change: screen and history cells, the cursor and its template.
::testing::AssertionResult same_terminal(const Term& expected, const Term& actual) {
  const Grid& want = expected.grid();
  const Grid& got = actual.grid();
  if (want.history_size() != got.history_size()) return ::testing::AssertionFailure() << "history sizes differ";
  if (want.cursor.point != got.cursor.point) return ::testing::AssertionFailure() << "cursors differ";
  if (auto same = same_cell(want.cursor.template_, got.cursor.template_); !same) {
    return same << " in the template";
  }
  for (Line line = want.topmost_line(); line.value < static_cast<std::int32_t>(want.screen_lines()); ++line) {
    for (Column column(0); column.value < want.columns(); ++column) {
      if (auto same = same_cell(want[Point(line, column)], got[Point(line, column)]); !same) {
        return same << " at line " << line.value << " column " << column.value;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A random stream: control sequences, each followed by some text so that its attributes reach cells.
class StreamWriter {
 public:
  explicit StreamWriter(std::uint32_t seed) : rng_(seed) {}

  std::string stream() {
    std::string text;
    const unsigned sequences = 1 + below(12);
    for (unsigned i = 0; i < sequences; ++i) {
      text += sequence();
      text += kText[below(std::size(kText))];
    }
    return text;
  }

 private:
  static constexpr std::string_view kText[] = {"x", "ab", "word ", "\r\n", "", "\xe4\xb8\xad", "\t"};
  // Parameters standing alone (most of them), and colours whole, cut short and out of range, with and
  // without sub-parameters.
  static constexpr std::string_view kPlain[] = {"0",  "1",  "2",   "3",   "4",   "5",     "6",  "7",  "8",  "9",
                                                "10", "21", "22",  "23",  "24",  "25",    "26", "27", "28", "29",
                                                "30", "31", "37",  "39",  "40",  "44",    "47", "49", "59", "90",
                                                "97", "98", "100", "107", "108", "65535", ""};
  static constexpr std::string_view kColours[] = {"38",
                                                  "48",
                                                  "58",
                                                  "38;5;17",
                                                  "48;5;255",
                                                  "58;5;1",
                                                  "38;5",
                                                  "38;5;256",
                                                  "38;2;1;2;3",
                                                  "48;2;0;0;0",
                                                  "38;2;9;9",
                                                  "38;2;300;1;4",
                                                  "58;2;1;2;3",
                                                  "38;7;1",
                                                  "48;2;1;65535;3",
                                                  "38;5;",
                                                  "38:5:17",
                                                  "48:2::1:2:3",
                                                  "38:2:0:10:20:30",
                                                  "58:2:1:2:3",
                                                  "38:5",
                                                  "4:3",
                                                  "4:0",
                                                  "4:5",
                                                  "4:9",
                                                  "4:",
                                                  "1:2",
                                                  "38:2:1:2",
                                                  "48:5:300"};
  static constexpr std::string_view kOtherSequences[] = {"\x1b[2;3H",      "\x1b[K",    "\x1b[3C",
                                                         "\x1b[2J",        "\x1b[?25l", "\x1b]8;;http://x\x1b\\",
                                                         "\x1b]8;;\x1b\\", "\x1b(0",    "\x1b(B"};

  std::string sequence() {
    switch (below(10)) {
      case 0: return std::string(kOtherSequences[below(std::size(kOtherSequences))]);
      case 1: return "\x1b[" + parameters(30 + below(8)) + "m";  // around the parser's 32 values
      case 2: {
        static constexpr std::string_view kMarkers[] = {"?", ">", "<", "="};
        return "\x1b[" + std::string(kMarkers[below(4)]) + parameters(below(4)) + "m";
      }
      case 3: {
        static constexpr std::string_view kIntermediates[] = {" ", "$", "!", " $"};
        return "\x1b[" + parameters(below(4)) + std::string(kIntermediates[below(4)]) + "m";
      }
      default: return "\x1b[" + parameters(below(7)) + "m";
    }
  }

  std::string parameters(unsigned count) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
      if (i > 0) text += below(8) == 0 ? ":" : ";";
      text += below(3) == 0 ? kColours[below(std::size(kColours))] : kPlain[below(std::size(kPlain))];
    }
    return text;
  }

  unsigned below(std::size_t n) { return static_cast<unsigned>(rng_() % n); }

  std::mt19937 rng_;
};

TEST(SgrFastPath, ProcessorMatchesTheCsiTableOverRandomStreamsCutAnywhere) {
  StreamWriter writer(4321);
  const log::Level level_before = log::max_level();
  const std::size_t rounds = test_rounds(600);
  for (std::size_t round = 0; round < rounds; ++round) {
    const std::string text = writer.stream();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());

    Term reference(TermSize{12, 4}, small_history(), std::make_shared<NullListener>());
    {
      log::ScopedCapture capture(log::Level::Trace);
      escape::DispatchState state;
      ThroughCsiTable handler(reference, state);
      vtparse::Parser parser;
      parser.advance(handler, bytes);
    }
    log::set_max_level(log::Level::Off);
    // Whole, and in every sixth round also cut at every point.
    const std::size_t cuts = round % 6 == 0 ? text.size() : 0;
    for (std::size_t cut = 0; cut <= cuts; ++cut) {
      Term quick(TermSize{12, 4}, small_history(), std::make_shared<NullListener>());
      escape::DispatchState state;
      escape::Performer performer(quick, state);
      vtparse::Parser parser;
      parser.advance(performer, bytes.first(cut));
      parser.advance(performer, bytes.subspan(cut));
      const ::testing::AssertionResult same = same_terminal(reference, quick);
      if (!same) {
        log::set_max_level(level_before);
        FAIL() << same.message() << " after " << ::testing::PrintToString(text) << " cut at " << cut << " in round "
               << round;
      }
    }
    log::set_max_level(level_before);
  }
}

}  // namespace
}  // namespace vozizu::terminal
