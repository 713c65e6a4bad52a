// The PTY event loop through the Linux stand-in: real programs on a pty, their output parsed
// into a real terminal on the "PTY reader" thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loop_test_support.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/tty/event_loop.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::eventually;
using testing::LoopListener;
using testing::screen_string;

// A window's PTY side as the window context builds it: console, loop, notifier, detached thread.
struct Window {
  Window(const PtyOptions& options, PtyWindowSize size = {24, 80},
         std::chrono::milliseconds drain_stall_limit = kDrainStallLimit) {
    terminal = std::make_shared<terminal::FairLock<terminal::Term>>(terminal::TermSize{size.columns, size.lines},
                                                                    terminal::TermOptions{}, listener);
    auto pty = PseudoConsole::create(options, size);
    if (!pty.ok()) {
      ADD_FAILURE() << pty.error().message;
      return;
    }
    PtyLoopOptions loop_options;
    loop_options.drain_on_exit = options.drain_on_exit;
    loop_options.drain_stall_limit = drain_stall_limit;
    auto loop = std::make_unique<PtyEventLoop>(terminal, listener, std::move(pty).value(), loop_options);
    notifier.emplace(loop->notifier());
    PtyEventLoop::spawn(std::move(loop));
  }
  ~Window() {
    if (notifier) {
      notifier->shutdown();
      EXPECT_TRUE(released());
    }
  }

  // The loop has ended and dropped everything it held (the console is closed before the terminal
  // is let go).
  bool released() const {
    return eventually([&] { return terminal.use_count() == 1; }, 10s);
  }

  std::shared_ptr<LoopListener> listener = std::make_shared<LoopListener>();
  std::shared_ptr<terminal::FairLock<terminal::Term>> terminal;
  std::optional<PtyNotifier> notifier;
};

PtyOptions program(std::string name, std::vector<std::string> args, bool drain_on_exit = false) {
  PtyOptions options;
  options.shell = Program{std::move(name), std::move(args)};
  options.drain_on_exit = drain_on_exit;
  return options;
}

TEST(PosixPtyEventLoop, ShellOutputReachesTheTerminalAndTheExitIsReported) {
  // The exit watch may report the exit before the reader thread has moved the child's last output
  // into the pipe; the drain after the exit must still bring it to the screen. Which comes first is
  // up to the scheduler, so the child runs as many times as this build's test rounds allow.
  const std::size_t runs = test_rounds(50);
  for (std::size_t run = 0; run < runs; ++run) {
    SCOPED_TRACE(run);
    Window window(program("/bin/sh", {"-c", "printf 'hello\\nw\\303\\266rld'; exit 7"}, true));
    ASSERT_TRUE(window.notifier);
    ASSERT_TRUE(eventually([&] { return window.listener->count("Exit") == 1; }));
    ASSERT_TRUE(window.released());
    EXPECT_EQ(screen_string(*window.terminal), "hello\nw\xC3\xB6rld");

    // Wakeups from the passes before and after the exit, the last one after Exit.
    const auto texts = window.listener->texts();
    std::vector<std::string> reports;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(reports),
                 [](const std::string& text) { return text != "Wakeup"; });
    EXPECT_THAT(reports, ElementsAre("ChildExit(7)", "Exit"));
    EXPECT_GE(window.listener->count("Wakeup"), 2u);
    EXPECT_EQ(texts.back(), "Wakeup");
  }
}

TEST(PosixPtyEventLoop, TheDrainReadsTheOutputToItsEnd) {
  // More output than the pipes hold, written just before the exit. The stall limit is out of reach:
  // only the end of the pty's output (the master's hang-up once the child's side is closed) can end
  // the drain, and every byte must be on the terminal by then.
  Window window(program("/bin/sh", {"-c", "seq 1 200000; printf 'the end'; exit 4"}, true), {24, 80},
                std::chrono::hours(1));
  ASSERT_TRUE(window.notifier);
  // On a failure, where the loop stopped: ChildExit is sent before the drain starts, Exit after it,
  // and the screen shows how far the output was parsed.
  ASSERT_TRUE(eventually([&] { return window.listener->count("Exit") == 1; }, 120s))
      << "ChildExit(4) sent " << window.listener->count("ChildExit(4)") << " times after "
      << window.listener->count("Wakeup") << " Wakeups; screen:\n"
      << screen_string(*window.terminal);
  std::string last_screen;  // the last 23 numbers and the text after them
  for (int n = 199'978; n <= 200'000; ++n) {
    last_screen += std::to_string(n) + "\n";
  }
  EXPECT_EQ(screen_string(*window.terminal), last_screen + "the end");
  EXPECT_EQ(window.listener->count("ChildExit(4)"), 1u);
}

TEST(PosixPtyEventLoop, InputReachesCatAndComesBackAndShutdownReleasesEverything) {
  Window window(program("cat", {}));
  ASSERT_TRUE(window.notifier);
  window.notifier->notify("ping\n");
  ASSERT_TRUE(eventually([&] { return screen_string(*window.terminal) == "ping\nping"; }))
      << screen_string(*window.terminal);  // the echo, then cat's copy
  EXPECT_EQ(window.listener->count("Exit"), 0u);
  // The destructor shuts the loop down with cat still running, and checks that all is released.
}

TEST(PosixPtyEventLoop, ResizeMessagesReachTheChild) {
  Window window(program("/bin/sh", {"-c", "stty size; read x; stty size; read x"}), {30, 100});
  ASSERT_TRUE(window.notifier);
  ASSERT_TRUE(eventually([&] { return screen_string(*window.terminal) == "30 100"; }));
  window.notifier->resize({40, 120});
  window.notifier->notify("\n");
  ASSERT_TRUE(eventually([&] { return screen_string(*window.terminal) == "30 100\n\n40 120"; }))
      << screen_string(*window.terminal);
}

}  // namespace
}  // namespace vozizu::tty
