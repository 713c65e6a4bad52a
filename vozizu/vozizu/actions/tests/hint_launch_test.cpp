#include "vozizu/actions/hint_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "actions/tests/fake_launcher.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/base/quoted.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/hints.h"

namespace vozizu::actions {
namespace {

using config::Program;
using fakes::FakeLauncher;
using Kind = FakeLauncher::Kind;

// A hostile or harmless match text and what must reach the launcher (nothing: not launched, with a
// warning).
struct Case {
  std::string text;
  std::optional<FakeLauncher::Call> expected;
};

void check(const Program& program, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeLauncher launcher;
    log::ScopedCapture capture;
    launch_hint_text(launcher, program, c.text);
    if (c.expected) {
      EXPECT_THAT(launcher.calls, testing::ElementsAre(*c.expected));
      EXPECT_TRUE(capture.sink().records_at(log::Level::Warn).empty());
    } else {
      EXPECT_TRUE(launcher.calls.empty());
      EXPECT_EQ(capture.sink().records_at(log::Level::Warn).size(), 1U);
    }
  }
}

FakeLauncher::Call url(std::string text) { return {Kind::OpenUrl, std::move(text), {}, {}}; }

TEST(HintLaunch, DefaultUrlHintOpensOnlyKnownUrlsWithTheSystemHandler) {
  const config::HintPtr hint = config::default_url_hint();
  const auto& action = std::get<Program>(hint->action);
  check(action, {
                    {"https://a.example/?x=1&calc", url("https://a.example/?x=1&calc")},
                    {"http://a.example/%PATH%^|<>()", url("http://a.example/%PATH%^|<>()")},
                    {"HTTPS://A.EXAMPLE/", url("HTTPS://A.EXAMPLE/")},
                    {"mailto:someone@a.example", url("mailto:someone@a.example")},
                    // Opening a file URL runs the program it names.
                    {"file:///C:/x y.txt", std::nullopt},
                    {"file:///C:/x/tool.exe", std::nullopt},
                    {"file:C:\\x\\a.bat", std::nullopt},
                    {"FILE://server/share/run.cmd", std::nullopt},
                    {"ftp://a.example/file:x", url("ftp://a.example/file:x")},
                    {"https://a.example/\"&calc", url("https://a.example/\"&calc")},
                    {"javascript:alert(1)", std::nullopt},
                    {"calc", std::nullopt},
                    {"C:\\Windows\\System32\\calc.exe", std::nullopt},
                    {"\\\\server\\share\\run.exe", std::nullopt},
                    {"& calc", std::nullopt},
                    {"https://", std::nullopt},
                    {"https://a.example/\x07", std::nullopt},
                    {"https://a.example/\r\ncalc", std::nullopt},
                    {"https://a.example/\x1b[0m", std::nullopt},
                    {"https://a.example/\x7f", std::nullopt},
                    {"https://a.example/\xc2\x9b"
                     "0m",
                     std::nullopt},  // C1 CSI
                });
}

TEST(HintLaunch, OtherProgramsGetTheTextThroughTheCheckedLaunch) {
  // Whether the program could act on the text (cmd.exe, batch files) is the platform's to judge: the
  // text and the configured arguments reach it unchanged, whatever they hold.
  for (const std::string program_name : {"cmd", "C:\\Windows\\System32\\cmd.exe", "C:\\tools\\open.bat"}) {
    SCOPED_TRACE(program_name);
    const Program program = Program::with_args(program_name, {"/c", "my tool"});
    check(program,
          {
              {"a&b", FakeLauncher::Call{Kind::SpawnWithText, program_name, {"/c", "my tool"}, "a&b"}},
              {"a\" & calc & \"%PATH%!x!\n",
               FakeLauncher::Call{Kind::SpawnWithText, program_name, {"/c", "my tool"}, "a\" & calc & \"%PATH%!x!\n"}},
          });
  }
  // `cmd /c start ""` with other casing is still the URL opener: never the interpreter.
  check(Program::with_args("Cmd.exe", {"/C", "START", ""}),
        {{"https://x/&calc", url("https://x/&calc")}, {"notepad", std::nullopt}});
  // `cmd` with other arguments than the opener's is a program like any other.
  check(Program::with_args("cmd", {"/c", "start", "", "extra"}),
        {{"x&y", FakeLauncher::Call{Kind::SpawnWithText, "cmd", {"/c", "start", "", "extra"}, "x&y"}}});
}

TEST(HintLaunch, RefusedTextIsAWarningWithTheReason) {
  FakeLauncher launcher;
  launcher.refusal = "it holds a percent sign, which the command interpreter expands";
  log::ScopedCapture capture;
  launch_hint_text(launcher, Program::with_args("cmd", {"/c", "t"}), "%PATH%");
  const auto warnings = capture.sink().records_at(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0].text,
            "Not launching cmd with \"%PATH%\": it holds a percent sign, which the command interpreter expands");
}

TEST(HintLaunch, OtherProgramsGetTheTextAsTheirLastArgument) {
  // No interpreter reads the command line: the C runtime's quoting keeps every text one argument.
  const Program program = Program::with_args("C:\\tools\\viewer.exe", {"--open"});
  check(program,
        {{"a\" & calc & \"%PATH%\n",
          FakeLauncher::Call{Kind::SpawnWithText, "C:\\tools\\viewer.exe", {"--open"}, "a\" & calc & \"%PATH%\n"}}});
  check(Program::just("cmdtool"), {{"x&y", FakeLauncher::Call{Kind::SpawnWithText, "cmdtool", {}, "x&y"}}});
}

// Through the program's own launcher: a probe that file URLs name must not run.
TEST(HintLaunch, FileUrlsNeverReachTheSystemHandler) {
  const TempFolder folder;
  const std::filesystem::path ran = folder.path() / "ran.txt";
#ifdef _WIN32
  const std::filesystem::path probe = folder.write("probe.bat", "@echo ran> \"" + ran.string() + "\"\r\n");
#else
  const std::filesystem::path probe = folder.write("probe.sh", "#!/bin/sh\necho ran > '" + ran.string() + "'\n");
  std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
#endif
  std::string path = probe.generic_string();
  if (!path.starts_with("/")) path.insert(0, "/");
  const std::vector<std::string> urls = {"file://" + path, "file:" + probe.string(), "FILE://localhost" + path};

  SystemLauncher launcher;
  log::ScopedCapture capture;
  const config::HintPtr hint = config::default_url_hint();
  for (const std::string& url : urls) launch_hint_text(launcher, std::get<Program>(hint->action), url);
  std::vector<std::string> expected;
  for (const std::string& url : urls) {
    expected.push_back("Not opening " + vozizu::quoted(url) +
                       ": a file URL can name a program, which opening would run");
  }
  std::vector<std::string> warnings;
  for (const auto& record : capture.sink().records_at(log::Level::Warn)) warnings.push_back(record.text);
  EXPECT_EQ(warnings, expected);
  EXPECT_FALSE(std::filesystem::exists(ran));
}

TEST(HintLaunch, LaunchFailuresAreWarnings) {
  FakeLauncher launcher;
  launcher.failure = "no handler (os error 1155)";
  log::ScopedCapture capture;
  const config::HintPtr hint = config::default_url_hint();
  launch_hint_text(launcher, std::get<Program>(hint->action), "https://a.example/");
  launch_hint_text(launcher, Program::with_args("cmd", {"/c", "t"}), "x&y");
  const auto warnings = capture.sink().records_at(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 2U);
  EXPECT_EQ(warnings[0].text, "Unable to open \"https://a.example/\": no handler (os error 1155)");
  EXPECT_EQ(warnings[1].text, "Unable to launch cmd with args [\"/c\", \"t\", \"x&y\"]: no handler (os error 1155)");
}

}  // namespace
}  // namespace vozizu::actions
