// The child exit monitor with real children of the Linux stand-in.
#include "vozizu/tty/child_exit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <thread>

#include "loop_test_support.h"

#include "vozizu/platform/console.h"

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::eventually;

constexpr iopoll::Event kChildEvent{1, {true, false}};

std::unique_ptr<platform::Console> spawn_sh(const std::string& script) {
  platform::ConsoleLaunch launch;
  launch.argv = {"/bin/sh", "-c", script};
  auto console = platform::Console::spawn(launch);
  EXPECT_TRUE(console.ok());
  return console.ok() ? std::move(console).value() : nullptr;
}

// Lets a child started by `spawn_sh("read line")` end: it gets its line.
void send_line(platform::Console& console) {
  auto input = console.take_input();
  ASSERT_NE(input, nullptr);
  const char line = '\n';
  EXPECT_EQ(input->write(std::as_bytes(std::span(&line, 1))).bytes, 1u);
}

// Waits until the child has ended: its output ends with it. (A second waiter for the child would
// race the monitor's for its exit code.)
void wait_for_exit(platform::Console& console) {
  auto output = console.take_output();
  ASSERT_NE(output, nullptr);
  std::byte buffer[256];
  for (;;) {
    const iopoll::IoResult result = output->read(buffer);
    if (result.status == iopoll::IoStatus::Interrupted) {
      continue;
    }
    if (result.status != iopoll::IoStatus::Ok || result.bytes == 0) {
      return;
    }
  }
}

TEST(ChildExitMonitor, OneEventWithTheCodeThenNoMoreEventsCanCome) {
  auto console = spawn_sh("sleep 0.2; exit 42");
  ASSERT_NE(console, nullptr);
  auto monitor = ChildExitMonitor::create(console->child());
  ASSERT_TRUE(monitor.ok());
  auto poller = std::make_shared<iopoll::Poller>();
  (*monitor)->register_with(poller, kChildEvent);
  EXPECT_EQ((*monitor)->try_recv().status, iopoll::RecvStatus::Empty);

  std::vector<iopoll::Event> events;
  poller->wait(events, 10s);  // the child exits while the loop waits
  EXPECT_THAT(events, ElementsAre(kChildEvent));
  auto received = (*monitor)->try_recv();
  ASSERT_EQ(received.status, iopoll::RecvStatus::Value);
  EXPECT_EQ(received.value->exit_code, 42u);
  // The callback releases its sender right after posting.
  EXPECT_TRUE(eventually([&] { return (*monitor)->try_recv().status == iopoll::RecvStatus::Disconnected; }));
}

TEST(ChildExitMonitor, AChildThatExitedBeforeTheRegistrationIsStillReported) {
  auto console = spawn_sh("exit 3");
  ASSERT_NE(console, nullptr);
  auto monitor = ChildExitMonitor::create(console->child());
  ASSERT_TRUE(monitor.ok());
  wait_for_exit(*console);  // usually reported before anybody registered, too

  auto poller = std::make_shared<iopoll::Poller>();
  (*monitor)->register_with(poller, kChildEvent);
  std::vector<iopoll::Event> events;
  poller->wait(events, 10s);
  EXPECT_THAT(events, ElementsAre(kChildEvent));
  EXPECT_EQ((*monitor)->try_recv().value->exit_code, 3u);
}

TEST(ChildExitMonitor, DeregisteredOrDroppedMonitorPostsNothing) {
  auto poller = std::make_shared<iopoll::Poller>();
  std::vector<iopoll::Event> events;
  // The children live until the test lets them end.
  {
    auto console = spawn_sh("read line");
    auto monitor = ChildExitMonitor::create(console->child());
    ASSERT_TRUE(monitor.ok());
    (*monitor)->register_with(poller, kChildEvent);
    (*monitor)->deregister();
    send_line(*console);
    ASSERT_TRUE(eventually([&] { return (*monitor)->try_recv().status != iopoll::RecvStatus::Empty; }));
    poller->wait(events, 0ms);
    EXPECT_TRUE(events.empty());
  }
  {
    auto console = spawn_sh("read line");
    auto monitor = ChildExitMonitor::create(console->child());
    ASSERT_TRUE(monitor.ok());
    (*monitor)->register_with(poller, kChildEvent);
    monitor = make_error("dropped");  // drops the monitor before the child exits
    send_line(*console);
    wait_for_exit(*console);
    poller->wait(events, 0ms);
    EXPECT_TRUE(events.empty());
  }
}

}  // namespace
}  // namespace vozizu::tty
