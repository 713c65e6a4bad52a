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

TEST(WindowsCommandLine, ReaderOfACommandLineIsJudgedByTheFileName) {
  using enum CommandLineReader;
  const struct {
    std::string_view program;
    CommandLineReader reader;
  } cases[] = {
      {"C:\\Windows\\System32\\cmd.exe", CommandInterpreter},
      {"CMD.EXE", CommandInterpreter},
      {"cmd", CommandInterpreter},
      {"C:\\x\\open-url.bat", BatchFile},
      {"C:\\x\\OPEN.CMD", BatchFile},
      {"C:/x/run.bat", BatchFile},
      {"C:\\x\\run.bat. . ", BatchFile},  // the file system drops trailing dots and spaces
      {"C:\\x\\run.bat.exe", CRuntime},
      {"C:\\x.bat\\run.exe", CRuntime},
      {"C:\\x\\cmd.exe.exe", CRuntime},
      {"C:\\x\\mycmd.exe", CRuntime},
      {"C:\\x\\bat", CRuntime},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(command_line_reader(c.program), c.reader) << c.program;
  }
}

// A text that cmd.exe reads: inside double quotes where cmd is outside quotes, or refused with the
// reason. `{}` in a line stands for the text, "!" for a refusal.
TEST(WindowsCommandLine, TextForTheCommandInterpreterIsQuotedOrRefused) {
  using enum CommandLineReader;
  const std::vector<std::string> tool = {"/c", "C:\\tools\\open.exe"};
  const std::vector<std::string> spaced_tool = {"/c", "C:\\my tools\\open.exe"};
  const std::vector<std::string> no_args;
  const struct {
    std::string_view program;
    std::vector<std::string> args;
    CommandLineReader reader;
    std::string text;
    std::string line;  // or the refusal
  } cases[] = {
      // cmd gives & | < > ( ) ^ @ no meaning inside quotes.
      {"cmd", tool, CommandInterpreter, "https://a.example/?a=1&echo>C:\\probe\\pwn3.txt",
       "cmd /c C:\\tools\\open.exe \"https://a.example/?a=1&echo>C:\\probe\\pwn3.txt\""},
      {"cmd", tool, CommandInterpreter, "a|b<c>d(e)f^g@h", "cmd /c C:\\tools\\open.exe \"a|b<c>d(e)f^g@h\""},
      // A command that starts with a quote: cmd strips the outer pair, which is an added one.
      {"cmd", spaced_tool, CommandInterpreter, "a&b", "cmd /c \"\"C:\\my tools\\open.exe\" \"a&b\"\""},
      {"cmd", std::vector<std::string>{"/C"}, CommandInterpreter, "a&b", "cmd /C \"\"a&b\"\""},
      {"cmd", std::vector<std::string>{"/d", "/v:off", "/k", "x"}, CommandInterpreter, "a&b",
       "cmd /d /v:off /k x \"a&b\""},
      {"cmd", std::vector<std::string>{"/c", "start", ""}, CommandInterpreter, "a&b", "cmd /c start \"\" \"a&b\""},
      // Trailing backslashes are doubled for a program that reads its arguments with the C runtime.
      {"cmd", tool, CommandInterpreter, "C:\\dir\\", "cmd /c C:\\tools\\open.exe \"C:\\dir\\\\\""},
      {"cmd", tool, CommandInterpreter, "", "cmd /c C:\\tools\\open.exe \"\""},
      // What quotes cannot keep literal.
      {"cmd", tool, CommandInterpreter, "https://a.example/\"&calc&\"",
       "!it holds a double quote, which would end the command interpreter's quoting"},
      {"cmd", tool, CommandInterpreter, "%PATH%", "!it holds a percent sign, which the command interpreter expands"},
      {"cmd", tool, CommandInterpreter, "!PATH!",
       "!it holds an exclamation mark, which the command interpreter may expand"},
      {"cmd", tool, CommandInterpreter, "a\r\ncalc", "!it holds a control character"},
      {"cmd", tool, CommandInterpreter, "a\ncalc", "!it holds a control character"},
      {"cmd", tool, CommandInterpreter,
       "a\xc2\x85"
       "calc",
       "!it holds a control character"},
      // Configured arguments that leave cmd inside quotes, or no command to run the text in.
      {"cmd", std::vector<std::string>{"/c", "x\\\"y"}, CommandInterpreter, "a&b",
       "!the configured arguments leave the command interpreter inside double quotes"},
      {"cmd", std::vector<std::string>{"/c", "say \"hi\""}, CommandInterpreter, "a&b",
       "cmd /c \"\"say \\\"hi\\\"\" \"a&b\"\""},
      {"cmd", no_args, CommandInterpreter, "a&b",
       "!the configured arguments give the command interpreter no /c or /k before it"},
      {"cmd", std::vector<std::string>{"x", "/c", "y"}, CommandInterpreter, "a&b",
       "!the configured arguments give the command interpreter no /c or /k before it"},
      {"cmd", std::vector<std::string>{"/s/c", "y"}, CommandInterpreter, "a&b",
       "!the configured arguments give the command interpreter no /c or /k before it"},
      // A batch file: cmd reads the whole command line.
      {"C:\\x\\open-url.bat", no_args, BatchFile, "https://a.example/?a=1&echo>C:\\probe\\pwn3.txt",
       "C:\\x\\open-url.bat \"https://a.example/?a=1&echo>C:\\probe\\pwn3.txt\""},
      {"C:\\my x\\open.cmd", std::vector<std::string>{"--new", "a b"}, BatchFile, "(a)|b",
       "\"C:\\my x\\open.cmd\" --new \"a b\" \"(a)|b\""},
      {"C:\\x\\open-url.bat", std::vector<std::string>{"a\"b"}, BatchFile, "c&calc",
       "!the configured arguments leave the command interpreter inside double quotes"},
      {"C:\\x\\open-url.bat", no_args, BatchFile, "%USERPROFILE%",
       "!it holds a percent sign, which the command interpreter expands"},
      // An ordinary program: the C runtime's quoting, whatever the text holds.
      {"C:\\x\\viewer.exe", no_args, CRuntime, "a\" & calc & \"%PATH%!x!\n",
       "C:\\x\\viewer.exe \"a\\\" & calc & \\\"%PATH%!x!\n\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const Result<std::string> line = windows_command_line_with_text(c.program, c.args, c.text, c.reader);
    if (c.line.starts_with("!")) {
      ASSERT_FALSE(line.ok()) << *line;
      EXPECT_EQ(line.error().message, c.line.substr(1));
    } else {
      ASSERT_TRUE(line.ok()) << line.error().message;
      EXPECT_EQ(*line, c.line);
    }
  }
}

// cmd runs nothing longer than 8191 UTF-16 units and tells only its standard error, which a detached
// program lacks: such a line is refused. The length counts UTF-16 units, not bytes or code points.
TEST(WindowsCommandLine, TextForTheCommandInterpreterMustFitItsLineLimit) {
  using enum CommandLineReader;
  constexpr std::size_t kLimit = 8191;
  const std::vector<std::string> tool = {"/c", "C:\\tools\\open.exe"};
  const std::vector<std::string> spaced_tool = {"/d", "/c", "C:\\my tools\\open.exe"};
  const std::vector<std::string> no_args;
  const std::string e_acute = "\xc3\xa9";           // 2 bytes, 1 unit
  const std::string grinning = "\xf0\x9f\x98\x80";  // 4 bytes, 2 units
  const struct {
    std::string_view program;
    std::vector<std::string> args;
    CommandLineReader reader;
    std::string piece;  // repeated to fill the line
    std::size_t piece_units;
    std::size_t over_limit;  // units of the line beyond the limit
  } cases[] = {
      {"cmd", tool, CommandInterpreter, "x", 1, 0},
      {"cmd", tool, CommandInterpreter, "x", 1, 1},
      {"cmd", spaced_tool, CommandInterpreter, "x", 1, 0},
      {"cmd", spaced_tool, CommandInterpreter, "x", 1, 1},
      {"cmd", tool, CommandInterpreter, e_acute, 1, 0},   // some 16000 bytes, still within
      {"cmd", tool, CommandInterpreter, grinning, 2, 0},  // some 4000 code points fill the line
      {"cmd", tool, CommandInterpreter, grinning, 2, 1},  // and one unit more is over
      {"C:\\x\\open-url.bat", no_args, BatchFile, "x", 1, 0},
      {"C:\\x\\open-url.bat", no_args, BatchFile, "x", 1, 1},
      {"C:\\x\\open-url.bat", no_args, BatchFile, "x", 1, 2000},
  };
  for (const auto& c : cases) {
    const std::size_t empty_line = windows_command_line_with_text(c.program, c.args, "", c.reader)->size();
    // A text of the units that make the line end `over_limit` units past the limit: `piece` as often
    // as it fits, then 'x'.
    const std::size_t text_units = kLimit - empty_line + c.over_limit;
    std::string text;
    std::size_t units = 0;
    for (; units + c.piece_units <= text_units; units += c.piece_units) text += c.piece;
    text.append(text_units - units, 'x');
    SCOPED_TRACE(testing::Message() << c.program << " with " << text_units << " units of " << c.piece);
    const Result<std::string> line = windows_command_line_with_text(c.program, c.args, text, c.reader);
    if (c.over_limit == 0) {
      EXPECT_TRUE(line.ok()) << line.error().message;
    } else if (line.ok()) {
      ADD_FAILURE() << "a line of " << line->size() << " bytes was handed over";
    } else {
      EXPECT_EQ(line.error().message,
                "the command line would be longer than the 8191 characters the command interpreter reads");
    }
  }
  // An ordinary program has no such limit of its own: the system's is far larger.
  EXPECT_TRUE(windows_command_line_with_text("C:\\x\\viewer.exe", no_args, std::string(10000, 'x'), CRuntime).ok());
}

}  // namespace
}  // namespace vozizu::platform
