/*
 * Checks how the launch command line is built from the pty options and how the child's environment
 * merges configured and inherited variables. Each test feeds fixed inputs and compares the exact
 * string or list produced.
 */
#include "vozizu/tty/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vozizu/base/log_capture.h"
#include "vozizu/tty/child_environment.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::tty {
namespace {

TEST(BuildCommandLine, ProgramAndArguments) {
  struct Case {
    std::optional<Program> shell;
    bool quote_arguments;
    std::string expected;
  };
  // With no shell the line is just powershell. A program path with a space or tab is quoted unless
  // it already is. With quote_arguments off, arguments are joined raw, empty ones included. With
  // it on, empty or spaced arguments are quoted and quotes escaped. For x\\"y, the two backslashes
  // before the quote become four, plus one for the quote.
  const Case cases[] = {
      {std::nullopt, false, "powershell"},
      {std::nullopt, true, "powershell"},
      {Program{"cmd.exe", {"/k", "echo a  b", ""}}, false, "cmd.exe /k echo a  b "},
      {Program{"C:\\Program Files\\Git\\bin\\bash.exe", {"--login"}}, false,
       "\"C:\\Program Files\\Git\\bin\\bash.exe\" --login"},
      {Program{"C:\\Tools\\my\tshell.exe", {}}, false, "\"C:\\Tools\\my\tshell.exe\""},
      {Program{"\"C:\\Program Files\\x.exe\"", {"-a"}}, false, "\"C:\\Program Files\\x.exe\" -a"},
      {Program{"wsl", {"", "a b", "say \"hi\"", "C:\\dir\\", "C:\\a b\\", "x\\\\\"y", "plain\\path"}}, true,
       "wsl \"\" \"a b\" \"say \\\"hi\\\"\" C:\\dir\\ \"C:\\a b\\\\\" x\\\\\\\\\\\"y plain\\path"},
  };
  for (const Case& c : cases) {
    PtyOptions options;
    options.shell = c.shell;
    options.quote_arguments = c.quote_arguments;
    EXPECT_EQ(build_command_line(options), c.expected);
  }
}

TEST(BuildChildEnvironment, ConfiguredNamesWinCaseInsensitivelyAndWarningsNameNoValues) {
  log::ScopedCapture capture(log::Level::Warn);
  // With nothing configured no list is built at all, not a copy of the inherited one.
  EXPECT_FALSE(build_child_environment({}, {{"PATH", "/bin"}}).has_value());

  // The map sorts API_TOKEN before Api_Token, so the first is kept and the second is the
  // duplicate.
  const std::map<std::string, std::string> configured = {
      {"API_TOKEN", "secret-1"}, {"Api_Token", "secret-2"}, {"TERM", "vozizu"}};
  const EnvironmentList inherited = {{"Path", "C:\\Windows"}, {"term", "dumb"}, {"=C:", "C:\\"}, {"HOME", "/h"}};
  const auto built = build_child_environment(configured, inherited);
  ASSERT_TRUE(built.has_value());
  // Configured pairs come first, then inherited ones not overridden case-insensitively: term falls
  // to TERM, while =C: passes through.
  EXPECT_EQ(
      *built,
      (EnvironmentList{
          {"API_TOKEN", "secret-1"}, {"TERM", "vozizu"}, {"Path", "C:\\Windows"}, {"=C:", "C:\\"}, {"HOME", "/h"}}));
  // The warning names only the dropped key, never its value.
  EXPECT_THAT(capture.records(),
              ::testing::ElementsAre(log::CapturedRecord{log::Level::Warn, std::string(kConptyLogTarget),
                                                         "Omitting environment variable pair with duplicate key: "
                                                         "'Api_Token'"}));
}

}  // namespace
}  // namespace vozizu::tty
