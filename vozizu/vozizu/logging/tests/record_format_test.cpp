// How a record is rendered for the log file and standard output.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "vozizu/logging/record_format.h"

namespace vozizu::logging {
namespace {

using namespace std::chrono_literals;

TEST(RecordFormat, Rendering) {
  struct Case {
    std::chrono::nanoseconds elapsed;
    log::Level level;
    std::string target;
    std::string message;
    std::string expected;
  };
  const std::string indent32(32, ' ');
  const Case cases[] = {
      // Two lines: the second lines up under the first character of the message (header of 32 bytes).
      {1500ms, log::Level::Info, "vozizu::display", "a\nb", "[1.500000000s] [INFO ] [vozizu] a\n" + indent32 + "b\n"},
      {0ns, log::Level::Warn, "vozizu", "w", "[0.000000000s] [WARN ] [vozizu] w\n"},
      {1ns, log::Level::Error, "vozizu", "e", "[0.000000001s] [ERROR] [vozizu] e\n"},
      {123'456'789'012ns, log::Level::Debug, "x", "d", "[123.456789012s] [DEBUG] [x] d\n"},
      {2s, log::Level::Trace, "vozizu_terminal::event_loop", "t", "[2.000000000s] [TRACE] [vozizu_terminal] t\n"},
      // A message ending in a line feed ends in an indented empty line; an empty one is one empty line.
      {0ns, log::Level::Info, "vozizu", "m\n", "[0.000000000s] [INFO ] [vozizu] m\n" + indent32 + "\n"},
      {0ns, log::Level::Info, "vozizu", "", "[0.000000000s] [INFO ] [vozizu] \n"},
      // A target that begins with ":" has an empty leading name.
      {0ns, log::Level::Info, ":x", "m", "[0.000000000s] [INFO ] [] m\n"},
      // A clock that reads earlier than the start counts as zero.
      {-5ns, log::Level::Info, "vozizu", "m", "[0.000000000s] [INFO ] [vozizu] m\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(render_record(c.elapsed, c.level, c.target, c.message), c.expected);
  }
}

TEST(RecordFormat, IndentIsTheHeaderLengthInBytes) {
  const std::string rendered = render_record(10s, log::Level::Info, "vozizu", "a\nb\nc");
  const std::string header = "[10.000000000s] [INFO ] [vozizu] ";
  const std::string indent(header.size(), ' ');
  EXPECT_EQ(rendered, header + "a\n" + indent + "b\n" + indent + "c\n");
}

}  // namespace
}  // namespace vozizu::logging
