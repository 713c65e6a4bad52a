// The PTY event loop through a real pseudoconsole (under Wine in the test runs) with our own test
// child, into a real terminal. The console host re-renders the child's output (it clears the screen,
// hides the cursor, breaks lines itself), so the checks look for texts on the screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "loop_test_support.h"
#include "pty_test_support.h"
#include "vozizu/tty/event_loop.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using testing::eventually;
using testing::kConsoleStepLimit;
using testing::LoopListener;
using testing::screen_string;

const char* const kLoopTestChild = VOZIZU_PTY_TEST_CHILD;

// A window's PTY side as the window context builds it: console, loop, notifier, detached thread.
struct Window {
  explicit Window(std::vector<std::string> args, bool drain_on_exit = false,
                  std::chrono::milliseconds drain_stall_limit = kDrainStallLimit) {
    terminal = std::make_shared<terminal::FairLock<terminal::Term>>(terminal::TermSize{80, 24}, terminal::TermOptions{},
                                                                    listener);
    PtyOptions options;
    options.shell = Program{kLoopTestChild, std::move(args)};
    auto pty = PseudoConsole::create(options, {24, 80});
    if (!pty.ok()) {
      ADD_FAILURE() << pty.error().message;
      return;
    }
    PtyLoopOptions loop_options;
    loop_options.drain_on_exit = drain_on_exit;
    loop_options.drain_stall_limit = drain_stall_limit;
    auto loop = std::make_unique<PtyEventLoop>(terminal, listener, std::move(pty).value(), loop_options);
    notifier.emplace(loop->notifier());
    PtyEventLoop::spawn(std::move(loop));
  }

  bool shows(const std::string& text) const {
    return eventually([&] { return screen_string(*terminal).find(text) != std::string::npos; }, kConsoleStepLimit);
  }
  // The loop has ended and dropped everything it held (the console is closed before the terminal
  // is let go).
  bool released() const {
    return eventually([&] { return terminal.use_count() == 1; }, kConsoleStepLimit);
  }

  std::shared_ptr<LoopListener> listener = std::make_shared<LoopListener>();
  std::shared_ptr<terminal::FairLock<terminal::Term>> terminal;
  std::optional<PtyNotifier> notifier;
};

TEST(ConPtyEventLoop, TextInputAndTheExitCodeReachTheTerminal) {
  Window window({"3000000000", "h\xC3\xA9llo", "w\xC3\xB6rld", "\xE2\x9C\x93"});
  ASSERT_TRUE(window.notifier);
  ASSERT_TRUE(window.shows("h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93")) << screen_string(*window.terminal);
  EXPECT_THAT(window.listener->texts(), Contains("Wakeup"));

  window.notifier->notify("ping\r");
  ASSERT_TRUE(window.shows("got:ping")) << screen_string(*window.terminal);

  window.notifier->notify("exit\r");
  ASSERT_TRUE(eventually([&] { return window.listener->count("Exit") == 1; }, kConsoleStepLimit));
  EXPECT_EQ(window.listener->count("ChildExit(3000000000)"), 1u);
  EXPECT_TRUE(window.released());
}

TEST(ConPtyEventLoop, WithDrainOnExitTheExitIsStillReported) {
  // The pseudoconsole keeps its output open after the child has gone until it is closed: the drain
  // closes it and learns the end from the output pipe. The stall limit is out of reach, so the exit
  // is reported only if that end arrives (a loaded machine once took the console more than the
  // default 10 s to end its output).
  Window window({"5", "bye"}, true, std::chrono::hours(1));
  ASSERT_TRUE(window.notifier);
  ASSERT_TRUE(window.shows("bye")) << screen_string(*window.terminal);
  window.notifier->notify("exit\r");
  ASSERT_TRUE(eventually([&] { return window.listener->count("Exit") == 1; }, kConsoleStepLimit));
  EXPECT_EQ(window.listener->count("ChildExit(5)"), 1u);
  EXPECT_TRUE(window.released());
}

TEST(ConPtyEventLoop, TheDrainReadsTheOutputToItsEnd) {
  // The child writes its lines and exits at once. The stall limit is out of reach: only the end of
  // the console's output (the pseudoconsole closed after the exit, the host gone, the output pipe
  // broken) can end the drain, and the last text must be on the terminal by then.
  Window window({"6", "--lines", "3000"}, true, std::chrono::hours(1));
  ASSERT_TRUE(window.notifier);
  ASSERT_TRUE(eventually([&] { return window.listener->count("Exit") == 1; }, kConsoleStepLimit))
      << screen_string(*window.terminal);
  const std::string screen = screen_string(*window.terminal);
  EXPECT_NE(screen.find("line 3000"), std::string::npos) << screen;
  EXPECT_NE(screen.find("the end"), std::string::npos) << screen;
  EXPECT_EQ(window.listener->count("ChildExit(6)"), 1u);
  EXPECT_TRUE(window.released());
}

TEST(ConPtyEventLoop, ShutdownWithTheChildRunningReleasesEverything) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"waiting for input", {"0", "ready"}},
      {"flooding the output", {"0", "--flood"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window(c.args);
    ASSERT_TRUE(window.notifier);
    ASSERT_TRUE(eventually([&] { return window.listener->count("Wakeup") > 0; }, kConsoleStepLimit));
    window.notifier->shutdown();
    EXPECT_TRUE(window.released());
    EXPECT_EQ(window.listener->count("Exit"), 0u);
  }
}

}  // namespace
}  // namespace vozizu::tty
