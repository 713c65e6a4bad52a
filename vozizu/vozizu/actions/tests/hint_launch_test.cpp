#include "vozizu/actions/hint_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "actions/tests/fake_launcher.h"
#include "vozizu/base/log_capture.h"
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
                    {"file:///C:/x y.txt", url("file:///C:/x y.txt")},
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

TEST(HintLaunch, CommandInterpreterGetsTheTextQuotedOrNotAtAll) {
  const std::vector<Case> cases = {
      {"a&b", FakeLauncher::Call{Kind::SpawnWithLiteral, "", {}, "a&b"}},
      {"x | y < z > w (v) ^u", FakeLauncher::Call{Kind::SpawnWithLiteral, "", {}, "x | y < z > w (v) ^u"}},
      {"gr\xc3\xbc\xc3\x9f", FakeLauncher::Call{Kind::SpawnWithLiteral, "", {}, "gr\xc3\xbc\xc3\x9f"}},
      {"a\" & calc & \"", std::nullopt},
      {"%COMSPEC%", std::nullopt},
      {"100%", std::nullopt},
      {"a\tb", std::nullopt},
      {"a\nb", std::nullopt},
      {"\x1b]0;x\x07", std::nullopt},
  };
  for (const std::string program_name : {"cmd", "CMD.EXE", "C:\\Windows\\System32\\cmd.exe", "C:/Windows/cmd"}) {
    SCOPED_TRACE(program_name);
    const Program program = Program::with_args(program_name, {"/c", "my tool"});
    std::vector<Case> expected = cases;
    for (Case& c : expected) {
      if (c.expected) {
        c.expected->program = program_name;
        c.expected->args = {"/c", "my tool"};
      }
    }
    check(program, expected);
  }
  // `cmd /c start ""` with other casing is still the URL opener: never the interpreter.
  check(Program::with_args("Cmd.exe", {"/C", "START", ""}),
        {{"https://x/&calc", url("https://x/&calc")}, {"notepad", std::nullopt}});
  // `cmd` with other arguments than the opener's goes through the interpreter check.
  check(Program::with_args("cmd", {"/c", "start", "", "extra"}),
        {{"x&y", FakeLauncher::Call{Kind::SpawnWithLiteral, "cmd", {"/c", "start", "", "extra"}, "x&y"}},
         {"%x%", std::nullopt}});
}

TEST(HintLaunch, OtherProgramsGetTheTextAsTheirLastArgument) {
  // No interpreter reads the command line: the C runtime's quoting keeps every text one argument.
  const Program program = Program::with_args("C:\\tools\\viewer.exe", {"--open"});
  check(program,
        {{"a\" & calc & \"%PATH%\n",
          FakeLauncher::Call{Kind::Spawn, "C:\\tools\\viewer.exe", {"--open", "a\" & calc & \"%PATH%\n"}, {}}}});
  check(Program::just("cmdtool"), {{"x&y", FakeLauncher::Call{Kind::Spawn, "cmdtool", {"x&y"}, {}}}});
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
  EXPECT_EQ(warnings[1].text,
            "Unable to launch cmd with args [\"/c\", \"t\", \"\\\"x&y\\\"\"]: no handler (os error 1155)");
}

}  // namespace
}  // namespace vozizu::actions
