/*
 * Starts the report-writing child program detached through spawn_detached,
 * spawn_detached_with_text and open_url, and checks what reached it by reading the report the
 * child renames into place. On Windows the child is started directly, through cmd and through
 * batch files; elsewhere a shell-script opener placed first on PATH stands in for xdg-open. Each
 * hostile text must either arrive as exactly one argument, with no injected command run, or be
 * refused by the launcher. A text that would make cmd's line longer than 8191 characters must be
 * refused.
 */
#include "vozizu/platform/process_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "launch_child/launch_report.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/platform/windows_command_line.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>

#include <cstdlib>
#endif

namespace vozizu::platform {
namespace {

using testing::HasSubstr;

using launch_test::child_program;
using launch_test::wait_for_report;

TEST(ProcessLaunch, DetachedChildGetsItsArgumentsUnchangedAndNullStandardHandles) {
  const TempFolder folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  // Texts that a shell would act on reach the child as plain arguments.
  const std::vector<std::string> args = {report.string(), "two words", "say \"hi\"", "",      "a\\\"b",
                                         "C:\\dir\\",     "&calc",     "%PATH%",     "$(id)", "ü"};
  // The child takes the first argument as its report file and does not echo it; each further one,
  // including the empty string and the trailing backslash, must come back as its own arg= line.
  auto launched = spawn_detached(child_program(), args);
  ASSERT_TRUE(launched.ok()) << launched.error().message;

  const std::string contents = wait_for_report(report);
  ASSERT_FALSE(contents.empty()) << "the child did not report";
  std::string expected;
  // Starts at 1 because args[0] is the report path that the child consumes.
  for (std::size_t i = 1; i < args.size(); ++i) {
    expected += "arg=" + args[i] + "\n";
  }
  expected += "null_stdio=1\nconsole_window=0\n";
#ifdef _WIN32
  // The child was started directly, not through cmd, so its parent is this test process.
  expected += "parent=" + std::to_string(GetCurrentProcessId()) + "\n";
#endif
  EXPECT_EQ(contents, expected);
}

TEST(ProcessLaunch, TextReachesTheProgramThroughTheCommandInterpreterUnchanged) {
  const TempFolder folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  // Inside the quotes the command interpreter gives these characters no meaning.
  const std::string text = "x & echo y | more ^ (z) <in >out";
#ifdef _WIN32
  // The text is placed after the given arguments, so it becomes the child's first reported
  // argument, right after the report path.
  const std::vector<std::string> args = {"/c", child_program(), report.string()};
  auto launched = spawn_detached_with_text("cmd", args, text);
#else
  const std::vector<std::string> args = {report.string()};
  auto launched = spawn_detached_with_text(child_program(), args, text);
#endif
  ASSERT_TRUE(launched.ok()) << launched.error().message;
  const std::string contents = wait_for_report(report);
  ASSERT_FALSE(contents.empty()) << "the child did not report";
  // Only a prefix is checked, because the console_window and parent lines depend on the platform
  // and on cmd being the parent.
  EXPECT_THAT(contents, testing::StartsWith("arg=" + text + "\nnull_stdio=1\n"));
}

TEST(ProcessLaunch, TextForAProgramThatIsNotThereFailsWithTheSystemError) {
  const std::vector<std::string> args = {"/c"};
  auto launched = spawn_detached_with_text("vozizu-no-such-program-here", args, "x");
  ASSERT_FALSE(launched.ok());
  // No process could start, so the failure is the system's, not the launcher's refusal of the
  // text.
  EXPECT_FALSE(launched.error().refused);
  EXPECT_THAT(launched.error().message, HasSubstr("(os error "));
}

#ifdef _WIN32
// Waits until the process has ended (it may have ended before).
void wait_for_exit(unsigned long process_id) {
  // A null handle means there is no process left to wait for, or none that can be opened, so the
  // function just returns.
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id);
  if (process == nullptr) {
    return;
  }
  WaitForSingleObject(process, 30000);
  CloseHandle(process);
}

// Hostile texts for programs the command interpreter reads: each reaches the program as exactly one
// argument, or is refused; nothing else runs. "{pwn}" stands for a file that only an injected command
// would create.
struct HostileText {
  std::string text;
  // True when the launcher must pass the text on, false when it must refuse it.
  bool handed_over;
};
// Every text expected to be refused holds a double quote, a % or ! sign, or a line break; every
// text expected to be passed on holds none of these.
const HostileText kHostileTexts[] = {
    {"https://a.example/?a=1&echo>{pwn}", true},
    {"a|echo>{pwn}", true},
    {"a>{pwn}", true},
    {"a<b", true},
    {"(echo>{pwn})", true},
    {"a)", true},
    {"a^&echo>{pwn}", true},
    {"^", true},
    {"@echo>{pwn}", true},
    {"a b  c", true},
    {"C:\\dir\\", true},
    {"gr\xc3\xbc\xc3\x9f", true},
    {"https://a.example/\"&echo>{pwn}&\"", false},  // an OSC 8 URI holding " and &
    {"\"&echo>{pwn}", false},
    {"\"&calc", false},
    {"a\\\"&echo>{pwn}", false},
    {"^\"&echo>{pwn}", false},
    {"\"a\"&echo>{pwn}&\"b\"", false},
    {"!PATH!", false},
    {"%PATH%", false},
    {"%COMSPEC% /c echo>{pwn}", false},
    {"a\r\necho>{pwn}", false},
    {"a\necho>{pwn}", false},
};

TEST(ProcessLaunch, CommandInterpreterTakesHostileTextLiterallyOrNotAtAll) {
  const TempFolder folder;
  // The child in a folder with a space (so that its path is quoted), and batch files that run it with
  // their arguments.
  const std::filesystem::path spaced_child = folder.path() / "my tools" / "child.exe";
  std::filesystem::create_directories(spaced_child.parent_path());
  std::filesystem::copy_file(child_program(), spaced_child);
  // The @ stops cmd from echoing the line, and %* passes all of the batch file's arguments on to
  // the child.
  const std::string run_child = "@\"" + child_program() + "\" %*\r\n";
  const std::filesystem::path batch = folder.write("probe.bat", run_child);
  // The mixed-case .CMD name in the folder with a space makes the batch file's own path need
  // quoting.
  const std::filesystem::path spaced_batch = folder.write("my tools/Probe.CMD", run_child);

  struct Program {
    std::string program;
    std::vector<std::string> args;  // the report's path follows
  };
  const Program programs[] = {
      {"cmd", {"/c", child_program()}},
      {"cmd", {"/d", "/C", spaced_child.string()}},
      {batch.string(), {}},
      {spaced_batch.string() + ".", {}},  // run as the batch file it names
  };
  int launch = 0;
  for (const Program& program : programs) {
    for (const HostileText& hostile : kHostileTexts) {
      ++launch;
      // Each launch gets its own report and pwn file, so a late or injected write from one launch
      // cannot be counted against another.
      const std::filesystem::path report = folder.path() / ("report" + std::to_string(launch) + ".txt");
      const std::filesystem::path pwn = folder.path() / ("pwn" + std::to_string(launch) + ".txt");
      std::string text = hostile.text;
      // {pwn} is 5 characters long and is replaced by this launch's pwn path.
      if (const std::size_t at = text.find("{pwn}"); at != std::string::npos) text.replace(at, 5, pwn.string());
      SCOPED_TRACE(program.program + " " + testing::PrintToString(text));
      std::vector<std::string> args = program.args;
      args.push_back(report.string());

      auto launched = spawn_detached_with_text(program.program, args, text);
      // A refusal must be one the table expects, and it must be flagged as refused rather than as
      // a system error.
      if (!launched.ok()) {
        EXPECT_FALSE(hostile.handed_over) << launched.error().message;
        EXPECT_TRUE(launched.error().refused) << launched.error().message;
        continue;
      }
      EXPECT_TRUE(hostile.handed_over) << "handed over a text that cmd could act on";
      const std::string contents = wait_for_report(report);
      // parent= is the last line the child writes, and the report appears complete, so finding it
      // shows a full report and gives the position the process id is read from.
      const std::size_t parent = contents.find("parent=");
      if (parent == std::string::npos) {
        ADD_FAILURE() << "the child did not report";
        EXPECT_FALSE(std::filesystem::exists(pwn));
        continue;
      }
      // The process id starts at parent + 7, just past "parent=", and stoul stops at the newline
      // after it.
      EXPECT_THAT(contents, testing::StartsWith("arg=" + text + "\n"));
      // Once the command interpreter that started the child has ended, nothing more can run.
      wait_for_exit(std::stoul(contents.substr(parent + 7)));
      EXPECT_FALSE(std::filesystem::exists(pwn));
    }
  }
}

// cmd runs no command line longer than 8191 characters and says so only on the standard error that a
// detached program lacks: the longest line it takes is handed over, anything longer refused.
TEST(ProcessLaunch, CommandInterpreterGetsNoLineLongerThanItRuns) {
  const TempFolder folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  const std::vector<std::string> args = {"/c", child_program(), report.string()};
  // This is the command line for an empty text. The test counts on each x adding exactly one
  // character, so a text of 8191 minus this length gives a line of exactly 8191.
  const std::size_t empty_line =
      windows_command_line_with_text("cmd", args, "", CommandLineReader::CommandInterpreter)->size();
  const std::string longest(8191 - empty_line, 'x');
  // Texts one character over and 2000 characters over must both be refused with the same message.
  for (const std::size_t more : {1, 2000}) {
    SCOPED_TRACE(more);
    auto refused = spawn_detached_with_text("cmd", args, longest + std::string(more, 'x'));
    ASSERT_FALSE(refused.ok()) << "handed over";
    EXPECT_TRUE(refused.error().refused) << refused.error().message;
    EXPECT_EQ(refused.error().message,
              "the command line would be longer than the 8191 characters the command interpreter reads");
  }
  // The longest text that fits must still start the child and arrive whole.
  auto launched = spawn_detached_with_text("cmd", args, longest);
  ASSERT_TRUE(launched.ok()) << launched.error().message;
  EXPECT_THAT(wait_for_report(report), testing::StartsWith("arg=" + longest + "\n"));
}
#else
TEST(ProcessLaunch, UrlsOpenWithTheOpenerOnTheSearchPath) {
  const TempFolder folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  // The script writes each argument on its own line to a temporary file and then renames it, so
  // wait_for_report sees only the complete file.
  const std::filesystem::path opener =
      folder.write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + report.string() + ".tmp'\nmv '" +
                                   report.string() + ".tmp' '" + report.string() + "'\n");
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // Putting the folder first makes this script the xdg-open that is found. PATH is restored right
  // after open_url, so later tests see the original search path.
  setenv("PATH", (folder.path().string() + ":" + old_path).c_str(), 1);
  // &, $( ) and single quotes would act in a shell, yet the report must hold the URL as one
  // argument.
  const std::string url = "https://a.example/?a=1&b=$(id);c='d'";
  auto opened = open_url(url);
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_EQ(wait_for_report(report), url + "\n");
}
#endif

TEST(ProcessLaunch, MissingProgramFailsWithTheSystemError) {
  const std::vector<std::string> args = {"x"};
  auto launched = spawn_detached("vozizu-no-such-program-here", args);
  ASSERT_FALSE(launched.ok());
  EXPECT_THAT(launched.error().message, HasSubstr("(os error "));
}

TEST(ProcessLaunch, OwnArgumentsAreThoseOfThisProgram) {
  std::vector<std::string> expected = testing::internal::GetArgvs();
  // The argument list from GetArgvs begins with the program name, which own_arguments leaves out,
  // so it is erased before comparing.
  expected.erase(expected.begin());
  EXPECT_EQ(own_arguments(), expected);
  const std::filesystem::path executable = own_executable();
  // Only a substring of the file name is checked, since the folder the test binary runs from
  // varies and an extension may follow the name.
  EXPECT_THAT(executable.filename().string(), HasSubstr("vozizu_process_launch_tests"));
}

}  // namespace
}  // namespace vozizu::platform
