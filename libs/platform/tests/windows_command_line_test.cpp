#include "vozizu/platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vozizu::platform {
namespace {

TEST(WindowsCommandLine, QuotesEachArgumentForTheCRuntime) {
  struct Case {
    std::string argument;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\path\\", "C:\\path\\"},  // no quotes needed: backslashes stay as they are
      {"C:\\my path\\", "\"C:\\my path\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"&calc|x<y>z^", "&calc|x<y>z^"},  // the C runtime gives these no meaning
  };
  for (const Case& c : cases) {
    std::string line;
    append_windows_argument(line, c.argument);
    EXPECT_EQ(line, c.quoted) << c.argument;
  }
}

TEST(WindowsCommandLine, JoinsProgramAndArgumentsWithSpaces) {
  const std::vector<std::string> args = {"/c", "start", "", "x y"};
  EXPECT_EQ(windows_command_line("C:\\Program Files\\p.exe", args),
            "\"C:\\Program Files\\p.exe\" /c start \"\" \"x y\"");
  EXPECT_EQ(windows_command_line("p", {}), "p");
}

TEST(WindowsCommandLine, LiteralForTheCommandInterpreterIsWrittenInsideDoubleQuotes) {
  const std::vector<std::string> args = {"/c", "my tool"};
  EXPECT_EQ(windows_command_line_with_literal("cmd", args, "a & b | c ^ (d) <e>"),
            "cmd /c \"my tool\" \"a & b | c ^ (d) <e>\"");
}

}  // namespace
}  // namespace vozizu::platform
