// The child exit monitor with real children of the Linux stand-in.
#include "vozizu/tty/child_exit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "vozizu/platform/console.h"

namespace vozizu::terminal {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

constexpr iopoll::Event kChildEvent{1, {true, false}};

std::unique_ptr<platform::Console> spawn_sh(const std::string& script) {
  platform::ConsoleLaunch launch;
  launch.argv = {"/bin/sh", "-c", script};
  auto console = platform::Console::spawn(launch);
  EXPECT_TRUE(console.ok());
  return console.ok() ? std::move(console).value() : nullptr;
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
  std::this_thread::sleep_for(20ms);  // the callback releases its sender after posting
  EXPECT_EQ((*monitor)->try_recv().status, iopoll::RecvStatus::Disconnected);
}

TEST(ChildExitMonitor, AChildThatExitedBeforeTheRegistrationIsStillReported) {
  auto console = spawn_sh("exit 3");
  ASSERT_NE(console, nullptr);
  auto monitor = ChildExitMonitor::create(console->child());
  ASSERT_TRUE(monitor.ok());
  std::this_thread::sleep_for(300ms);  // exited and reported before anybody registered

  auto poller = std::make_shared<iopoll::Poller>();
  (*monitor)->register_with(poller, kChildEvent);
  std::vector<iopoll::Event> events;
  poller->wait(events, 0ms);
  EXPECT_THAT(events, ElementsAre(kChildEvent));
  EXPECT_EQ((*monitor)->try_recv().value->exit_code, 3u);
}

TEST(ChildExitMonitor, DeregisteredOrDroppedMonitorPostsNothing) {
  auto poller = std::make_shared<iopoll::Poller>();
  std::vector<iopoll::Event> events;
  {
    auto console = spawn_sh("sleep 0.1");
    auto monitor = ChildExitMonitor::create(console->child());
    ASSERT_TRUE(monitor.ok());
    (*monitor)->register_with(poller, kChildEvent);
    (*monitor)->deregister();
    std::this_thread::sleep_for(300ms);
    poller->wait(events, 0ms);
    EXPECT_TRUE(events.empty());
  }
  {
    auto console = spawn_sh("sleep 0.1");
    auto monitor = ChildExitMonitor::create(console->child());
    ASSERT_TRUE(monitor.ok());
    (*monitor)->register_with(poller, kChildEvent);
    monitor = make_error("dropped");  // drops the monitor before the child exits
    std::this_thread::sleep_for(300ms);
    poller->wait(events, 0ms);
    EXPECT_TRUE(events.empty());
  }
}

}  // namespace
}  // namespace vozizu::terminal
