// A real pseudoconsole (under Wine in the test runs) with our own test child, which opens CONIN$ and
// CONOUT$ itself. The console host re-renders the child's output (cursor hiding, screen clearing,
// line breaks of its own), so the checks look for texts inside the raw bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "loop_test_support.h"
#include "pty_test_support.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using testing::eventually;
using ::testing::Field;
using testing::kConsoleStepLimit;
using testing::PtyDriver;

const char* const kChild = VOZIZU_PTY_TEST_CHILD;

TEST(ConPty, TextInputExitCodeAndShutdown) {
  log::ScopedCapture capture(log::Level::Info);
  PtyOptions options;
  options.shell = Program{kChild, {"3000000000", "h\xC3\xA9llo", "w\xC3\xB6rld", "\xE2\x9C\x93"}};
  auto created = PseudoConsole::create(options, {24, 80});
  ASSERT_TRUE(created.ok()) << created.error().message;
  auto pty = std::move(created).value();
  EXPECT_THAT(capture.records(), Contains(log::CapturedRecord{log::Level::Info, std::string(kConptyLogTarget),
                                                              "Using Windows API for pseudoconsole"}));

  {
    PtyDriver driver(*pty);
    ASSERT_TRUE(driver.wait_for_output("h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", kConsoleStepLimit)) << driver.output;

    // Resizing is not implemented by every console host: at most one warning, never a failure.
    pty->resize({30, 100});
    pty->resize({31, 101});
    const auto records = capture.records();
    EXPECT_LE(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.level == log::Level::Warn; }),
              1);

    driver.send("ping\r");
    ASSERT_TRUE(driver.wait_for_output("got:ping", kConsoleStepLimit)) << driver.output;

    driver.send("exit\r");
    ASSERT_TRUE(driver.run_until([&] { return driver.exited; }, kConsoleStepLimit)) << driver.output;
    EXPECT_EQ(driver.exit_code, 3000000000u);
  }

  const auto closing = std::chrono::steady_clock::now();
  pty.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, kConsoleStepLimit);
}

TEST(ConPty, ClosingWhileTheOutputIsNotReadDoesNotHang) {
  PtyOptions options;
  options.shell = Program{kChild, {"0", "--flood"}};
  auto created = PseudoConsole::create(options, {24, 80});
  ASSERT_TRUE(created.ok()) << created.error().message;
  auto pty = std::move(created).value();
  // Nobody reads: once the in-process pipe is full, the reader thread stops taking the console's
  // output, and the child, still writing, fills the system pipe behind it.
  ASSERT_TRUE(eventually([&] { return pty->reader().available() == kConsolePipeCapacity; }, kConsoleStepLimit))
      << pty->reader().available();

  const auto closing = std::chrono::steady_clock::now();
  pty.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, kConsoleStepLimit);
}

TEST(ConPty, MissingProgramFailsToStart) {
  PtyOptions options;
  options.shell = Program{"Z:\\nonexistent\\vozizu-no-such-shell.exe", {}};
  auto created = PseudoConsole::create(options, {24, 80});
  EXPECT_FALSE(created.ok());
}

}  // namespace
}  // namespace vozizu::tty
