// The exit watch and the console of the Linux stand-in (the Windows ones are exercised through the
// pseudoconsole test that runs under Wine).
#include "vozizu/platform/exit_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <span>
#include <thread>

#include "vozizu/platform/console.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vozizu::platform {
namespace {

#ifndef _WIN32

using namespace std::chrono_literals;

// Collects the exit code handed to the callback.
struct ExitBox {
  std::mutex mutex;
  std::condition_variable arrived;
  bool called = false;
  std::optional<std::uint32_t> code;

  ExitCallback callback() {
    return [this](std::optional<std::uint32_t> exit_code) {
      std::lock_guard lock(mutex);
      called = true;
      code = exit_code;
      arrived.notify_all();
    };
  }
  bool wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, limit, [this] { return called; });
  }
};

std::unique_ptr<Console> spawn_sh(const std::string& script) {
  ConsoleLaunch launch;
  launch.argv = {"/bin/sh", "-c", script};
  auto console = Console::spawn(launch);
  EXPECT_TRUE(console.ok()) << (console.ok() ? "" : console.error().message);
  return console.ok() ? std::move(console).value() : nullptr;
}

TEST(ExitWatch, ReportsTheExitCodeAlsoOfAChildThatEndedBeforeTheWatchStarted) {
  struct Case {
    const char* script;
    std::uint32_t code;
    std::chrono::milliseconds delay_before_watch;
  };
  for (const Case& c : {Case{"exit 7", 7, 200ms}, Case{"sleep 0.1; exit 0", 0, 0ms}, Case{"kill -9 $$", 137, 0ms}}) {
    SCOPED_TRACE(c.script);
    auto console = spawn_sh(c.script);
    ASSERT_NE(console, nullptr);
    std::this_thread::sleep_for(c.delay_before_watch);
    ExitBox box;
    auto watch = ExitWatch::start(console->child(), box.callback());
    ASSERT_TRUE(watch.ok());
    ASSERT_TRUE(box.wait(10s));
    EXPECT_EQ(box.code, c.code);
  }
}

// Lets a child started by `spawn_sh("read line")` end: it gets its line.
void send_line(Console& console) {
  auto input = console.take_input();
  ASSERT_NE(input, nullptr);
  const char line = '\n';
  EXPECT_EQ(input->write(std::as_bytes(std::span(&line, 1))).bytes, 1u);
}

TEST(ExitWatch, DestroyedWatchNeverCallsBackAndReleasesTheCallback) {
  auto console = spawn_sh("read line");  // lives until the test lets it end
  ASSERT_NE(console, nullptr);
  auto captured = std::make_shared<int>(0);
  std::atomic<bool> called = false;
  {
    auto watch =
        ExitWatch::start(console->child(), [&called, captured](std::optional<std::uint32_t>) { called = true; });
    ASSERT_TRUE(watch.ok());
  }
  EXPECT_EQ(captured.use_count(), 1);

  send_line(*console);
  ExitBox ended;  // a second watch sees the exit
  auto watch = ExitWatch::start(console->child(), ended.callback());
  ASSERT_TRUE(watch.ok());
  ASSERT_TRUE(ended.wait(10s));
  EXPECT_FALSE(called);
}

// The callback runs with no lock of the watch held, so a lock it takes may also be held around
// destroying the watch: no lock order between the two (the ThreadSanitizer build reports an inversion
// otherwise). And destroying the watch while the callback runs waits until it has finished and
// released what it captured.
TEST(ExitWatch, CallbackRunsWithoutTheWatchsLockAndDestructionWaitsForIt) {
  auto console = spawn_sh("exit 3");
  ASSERT_NE(console, nullptr);
  std::mutex outer;  // a lock of the watch's owner
  std::promise<void> started;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  auto captured = std::make_shared<int>(0);
  std::atomic<bool> finished{false};
  auto watch = ExitWatch::start(console->child(), [&, opened, captured](std::optional<std::uint32_t>) {
    { std::lock_guard lock(outer); }
    started.set_value();
    opened.wait();
    finished = true;
  });
  ASSERT_TRUE(watch.ok());
  started.get_future().wait();

  std::promise<bool> finished_when_destroyed;
  std::thread destroyer([&] {
    {
      std::lock_guard lock(outer);
      auto destroyed = std::move(watch).value();
      destroyed.reset();
    }
    finished_when_destroyed.set_value(finished && captured.use_count() == 1);
  });
  gate.set_value();
  EXPECT_TRUE(finished_when_destroyed.get_future().get());
  destroyer.join();
}

TEST(Console, SpawnFailuresAreErrorsWithTheReason) {
  ConsoleLaunch missing_program;
  missing_program.argv = {"/nonexistent/vozizu-no-such-program"};
  auto spawned = Console::spawn(missing_program);
  ASSERT_FALSE(spawned.ok());
  EXPECT_THAT(spawned.error().message, ::testing::HasSubstr("cannot start the program: No such file or directory"));

  ConsoleLaunch missing_directory;
  missing_directory.argv = {"/bin/sh", "-c", "exit 0"};
  missing_directory.working_directory = "/nonexistent/vozizu-no-such-directory";
  spawned = Console::spawn(missing_directory);
  ASSERT_FALSE(spawned.ok());
  EXPECT_THAT(spawned.error().message, ::testing::HasSubstr("cannot change to the working directory"));
}

// A descriptor of ours in the child would keep files, pipes or other windows' terminals open for as
// long as the child runs. The child's own listing shows its terminal (0 to 2) and the directory it
// reads (3).
TEST(Console, ChildGetsOnlyItsTerminal) {
  const int inheritable = ::open("/dev/null", O_RDONLY);  // opened without close-on-exec
  ASSERT_GE(inheritable, 3);
  ConsoleLaunch launch;
  launch.argv = {"/bin/ls", "-1", "/proc/self/fd"};
  auto spawned = Console::spawn(launch);
  ::close(inheritable);
  ASSERT_TRUE(spawned.ok()) << spawned.error().message;
  auto output = std::move(spawned).value()->take_output();
  ASSERT_NE(output, nullptr);

  std::string text;
  std::byte buffer[256];
  for (;;) {
    const auto result = output->read(buffer);
    if (result.status == iopoll::IoStatus::Interrupted) continue;
    if (result.status != iopoll::IoStatus::Ok || result.bytes == 0) break;
    text.append(reinterpret_cast<const char*>(buffer), result.bytes);
  }
  EXPECT_EQ(text, "0\r\n1\r\n2\r\n3\r\n");
}

TEST(Console, ChildGetsDirectorySizeAndEnvironmentAndCloseEndsABlockedRead) {
  ConsoleLaunch launch;
  launch.argv = {"/bin/sh", "-c", "printf '%s|%s|' \"$PWD\" \"$VOZIZU_X\"; stty size; sleep 30"};
  launch.working_directory = "/tmp";
  launch.environment = std::vector<std::pair<std::string, std::string>>{{"VOZIZU_X", "y"}, {"PATH", "/usr/bin:/bin"}};
  launch.size = {100, 30};
  auto spawned = Console::spawn(launch);
  ASSERT_TRUE(spawned.ok()) << spawned.error().message;
  auto console = std::move(spawned).value();
  auto output = console->take_output();
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(console->take_output(), nullptr);

  std::string text;
  std::byte buffer[256];
  while (text.find("30 100") == std::string::npos) {
    const auto result = output->read(buffer);
    ASSERT_EQ(result.status, iopoll::IoStatus::Ok);
    ASSERT_GT(result.bytes, 0u) << text;
    text.append(reinterpret_cast<const char*>(buffer), result.bytes);
  }
  EXPECT_THAT(text, ::testing::StartsWith("/tmp|y|30 100"));

  // The child sleeps: a read blocks until the console is closed from another thread.
  std::thread closer([&] {
    std::this_thread::sleep_for(100ms);
    console->close();
  });
  const auto result = output->read(buffer);
  closer.join();
  EXPECT_EQ(result.status, iopoll::IoStatus::Ok);
  EXPECT_EQ(result.bytes, 0u);

  ExitBox box;  // the hang-up ends the child once the last user of the master is gone
  auto watch = ExitWatch::start(console->child(), box.callback());
  output.reset();
  ASSERT_TRUE(watch.ok());
  EXPECT_TRUE(box.wait(10s));
}

#endif

}  // namespace
}  // namespace vozizu::platform
