// The Linux stand-in of the pseudoconsole: real programs on a pty and the pipe threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "pty_test_support.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;
using testing::PtyDriver;

// Tests the pseudoconsole with real programs on a pty, driven through `PtyDriver`. The tests cover
// output and the exit code, input echoed back, the working directory, environment, size and resize
// reaching the child, closing while the child runs or while the output pipe is full, and a program
// that cannot start. `start` records a failed create and returns null, so each test can stop with
// `ASSERT_NE`.
std::unique_ptr<PseudoConsole> start(PtyOptions options, PtyWindowSize size = {24, 80}) {
  auto pty = PseudoConsole::create(options, size);
  EXPECT_TRUE(pty.ok()) << (pty.ok() ? "" : pty.error().message);
  return pty.ok() ? std::move(pty).value() : nullptr;
}

PtyOptions shell_script(const std::string& script) {
  PtyOptions options;
  options.shell = Program{"/bin/sh", {"-c", script}};
  return options;
}

TEST(PosixPseudoConsole, OutputArrivesWholeAndTheExitCodeAfterIt) {
  auto pty = start(shell_script("printf 'hello\\nw\\303\\266rld'; exit 7"));
  ASSERT_NE(pty, nullptr);
  PtyDriver driver(*pty);
  // The exit code and the end of the output come as separate events, so both are awaited before
  // the output is checked.
  ASSERT_TRUE(driver.run_until([&] { return driver.exited && pty->reader().at_end(); }, 10s));
  // The pty turns each "\n" into "\r\n". The UTF-8 bytes of "ö" pass through unchanged.
  EXPECT_EQ(driver.output, "hello\r\nw\xC3\xB6rld");
  EXPECT_EQ(driver.exit_code, 7u);
}

TEST(PosixPseudoConsole, InputReachesTheChildAndComesBack) {
  PtyOptions options;
  options.shell = Program{"cat", {}};
  auto pty = start(options);
  ASSERT_NE(pty, nullptr);
  {
    PtyDriver driver(*pty);
    driver.send("ping\n");
    ASSERT_TRUE(driver.wait_for_output("ping\r\nping\r\n", 10s)) << driver.output;  // echo, then cat's copy
    EXPECT_FALSE(driver.exited);
  }
  // Closing with the child still running returns at once and hangs up the child's session.
  const auto start_close = std::chrono::steady_clock::now();
  pty.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start_close, 2s);
}

TEST(PosixPseudoConsole, SizeDirectoryAndEnvironmentReachTheChildAndResizeApplies) {
  PtyOptions options = shell_script("printf '%s|%s|' \"$PWD\" \"$VOZIZU_A\"; stty size; read x; stty size");
  options.working_directory = "/tmp";
  options.env = {{"VOZIZU_A", "configured"}};
  auto pty = start(options, {30, 100});
  ASSERT_NE(pty, nullptr);
  PtyDriver driver(*pty);
  // The script's first `stty size` prints the starting size and then blocks in `read`.
  ASSERT_TRUE(driver.wait_for_output("30 100\r\n", 10s)) << driver.output;
  EXPECT_THAT(driver.output, ::testing::StartsWith("/tmp|configured|30 100"));

  // Any warning logged while the resize is applied fails the check below.
  log::ScopedCapture capture(log::Level::Warn);
  pty->resize({40, 120});
  driver.send("\n");
  // The newline ends the `read`, so the second `stty size` shows the new size.
  ASSERT_TRUE(driver.wait_for_output("40 120\r\n", 10s)) << driver.output;
  EXPECT_TRUE(capture.records().empty());
}

TEST(PosixPseudoConsole, ClosingWhileTheOutputPipeIsFullDoesNotHang) {
  auto pty = start(shell_script("while :; do printf '0123456789012345678901234567890123456789\\n'; done"));
  ASSERT_NE(pty, nullptr);
  std::this_thread::sleep_for(500ms);  // far more than the 1 MiB pipe, never read
  const auto start_close = std::chrono::steady_clock::now();
  pty.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start_close, 2s);
}

TEST(PosixPseudoConsole, MissingProgramFailsToStart) {
  PtyOptions options;
  options.shell = Program{"/nonexistent/vozizu-shell", {}};
  auto pty = PseudoConsole::create(options, {24, 80});
  ASSERT_FALSE(pty.ok());
  // The failure message carries the system's error text for the missing file.
  EXPECT_THAT(pty.error().message, ::testing::HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace vozizu::tty
