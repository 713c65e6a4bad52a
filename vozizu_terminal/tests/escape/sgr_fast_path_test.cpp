// SGR takes a shorter path when attribute records are not logged. Both paths must leave the same
// template cell for any sequence: random SGR sequences (both separators, empty parameters, values out
// of range, hyperlinks set and cleared) go to two terminals, one with Trace records captured and one
// with logging off, and their templates are compared after every sequence.
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "support/null_listener.h"
#include "vozizu/base/log.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

using testing::NullListener;

void feed(Term& term, EscapeProcessor& processor, const std::string& text) {
  processor.advance(term,
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

::testing::AssertionResult same_template(const Cell& logged, const Cell& quiet) {
  if (logged.c != quiet.c || !(logged.fg == quiet.fg) || !(logged.bg == quiet.bg) || logged.flags != quiet.flags) {
    return ::testing::AssertionFailure() << "character, colours or flags differ";
  }
  if (bool(logged.extra) != bool(quiet.extra)) {
    return ::testing::AssertionFailure() << "only one template has extras";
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

TEST(SgrFastPath, LoggedAndUnloggedSgrLeaveTheSameTemplate) {
  std::mt19937 rng(1234);
  const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  20, 21, 22,  23,  24,  25,
                        26, 27, 28, 29, 30, 31, 37, 38,  38,  38,  39,  40, 44, 47,  48,  48,  49,
                        58, 58, 59, 90, 93, 97, 98, 100, 105, 107, 108, 2,  5,  255, 256, 300, 65535};
  const log::Level level_before = log::max_level();
  for (int round = 0; round < 3000; ++round) {
    Term logged(TermSize{20, 5}, TermOptions{}, std::make_shared<NullListener>());
    Term quiet(TermSize{20, 5}, TermOptions{}, std::make_shared<NullListener>());
    EscapeProcessor logged_processor;
    EscapeProcessor quiet_processor;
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
      ASSERT_TRUE(same_template(logged.grid().cursor.template_, quiet.grid().cursor.template_))
          << "after " << ::testing::PrintToString(text) << " in round " << round;
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
