/*
 * Tests spawn_logged and the new-instance helpers against a FakeLauncher, which records every call
 * it receives. spawn_logged must write one record per launch under "vozizu::event": Debug on
 * success, or Warn with the launcher's failure text appended, with the arguments shown quoted and
 * escaped inside brackets. new_instance_arguments must keep only what comes before the first exact
 * "-e" or "--command".
 */
#include "vozizu/actions/launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/tests/fake_launcher.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::actions {
namespace {

using fakes::FakeLauncher;
using log::CapturedRecord;
using log::Level;
using testing::ElementsAre;

TEST(SpawnLogged, LogsSuccessAtDebugAndFailureAsWarningWithTheArgumentList) {
  FakeLauncher launcher;
  log::ScopedCapture capture;
  // A space, embedded quotes and a tab make the logged list show its escaping, for example tab
  // becomes \t.
  const std::vector<std::string> args = {"a b", "say \"hi\"", "tab\t"};

  spawn_logged(launcher, "tool", args);
  // Set between the two calls so the first launch succeeds and the second fails, in that record
  // order.
  launcher.failure = "The system cannot find the file specified. (os error 2)";
  spawn_logged(launcher, "missing", args);

  EXPECT_EQ(launcher.calls.size(), 2U);
  EXPECT_EQ(launcher.calls[0].args, args);
  EXPECT_THAT(
      capture.records(),
      ElementsAre(CapturedRecord{Level::Debug, "vozizu::event",
                                 "Launched tool with args [\"a b\", \"say \\\"hi\\\"\", \"tab\\t\"]"},
                  CapturedRecord{Level::Warn, "vozizu::event",
                                 "Unable to launch missing with args [\"a b\", \"say \\\"hi\\\"\", \"tab\\t\"]: The "
                                 "system cannot find the file specified. (os error 2)"}));
}

TEST(SpawnLogged, EmptyArgumentListIsShownAsEmptyBrackets) {
  FakeLauncher launcher;
  launcher.failure = "nope";
  log::ScopedCapture capture;
  spawn_logged(launcher, "x", {});
  EXPECT_THAT(capture.records(),
              ElementsAre(CapturedRecord{Level::Warn, "vozizu::event", "Unable to launch x with args []: nope"}));
}

TEST(NewInstance, KeepsTheArgumentsBeforeTheFirstCommandOption) {
  struct Case {
    std::vector<std::string> own;
    std::vector<std::string> expected;
  };
  // Options written with "=" are not exact matches, so the third list is kept whole; an empty list
  // stays empty.
  const std::vector<Case> cases = {
      {{"-o", "x=1", "-e", "cmd"}, {"-o", "x=1"}},
      {{"-o", "x=1", "--command", "a", "-e"}, {"-o", "x=1"}},
      {{"--command=x", "-e=y", "--title", "t"}, {"--command=x", "-e=y", "--title", "t"}},  // exact matches only
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(new_instance_arguments(c.own), c.expected);
  }

  FakeLauncher launcher;
  const std::vector<std::string> own = {"-o", "x=1", "-e", "cmd"};
  // The path goes through unchanged while "-e cmd" is dropped, leaving {"-o", "x=1"}.
  spawn_new_instance(launcher, "C:\\Programs\\vozizu.exe", own);
  EXPECT_THAT(launcher.calls, ElementsAre(FakeLauncher::Call{
                                  FakeLauncher::Kind::Spawn, "C:\\Programs\\vozizu.exe", {"-o", "x=1"}, {}}));
}

}  // namespace
}  // namespace vozizu::actions
