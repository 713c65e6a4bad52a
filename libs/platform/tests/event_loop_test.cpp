// The event loop without windows: user events from several threads, the order of the handler's
// calls, timed waits and exit.

#include "vozizu/platform/event_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/window_test_driver.h"

namespace vozizu::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using ::testing::ElementsAre;

#define REQUIRE_WINDOW_SYSTEM()                         \
  if (!testing::window_system_available()) {            \
    GTEST_SKIP() << "no window system (DISPLAY unset)"; \
  }

const char* cause_name(StartCause cause) {
  switch (cause) {
    case StartCause::Init: return "Init";
    case StartCause::WaitCancelled: return "WaitCancelled";
    case StartCause::ResumeTimeReached: return "ResumeTimeReached";
  }
  return "?";
}

// Ends a loop that stops making progress, so that a fault fails the test instead of hanging it.
constexpr auto kWatchdog = seconds(20);

template <typename UserEvent>
class GuardedHandler : public EventHandler<UserEvent> {
 public:
  void on_window_event(ActiveEventLoop& /*loop*/, WindowId /*window*/, const WindowEvent& /*event*/) override {}

 protected:
  void arm_watchdog(ActiveEventLoop& loop) {
    watchdog_ = LoopClock::now() + kWatchdog;
    loop.wait_until(watchdog_);
  }
  // Whether the watchdog fired; it then fails the test and ends the loop.
  bool watchdog_fired(ActiveEventLoop& loop, StartCause cause) {
    if (cause == StartCause::ResumeTimeReached && LoopClock::now() >= watchdog_) {
      ADD_FAILURE() << "the loop made no progress for " << kWatchdog.count() << " s";
      loop.exit();
      return true;
    }
    return false;
  }
  LoopClock::time_point watchdog_;
};

TEST(EventLoop, UserEventsFromFourThreadsKeepEachThreadsOrder) {
  REQUIRE_WINDOW_SYSTEM();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  using Tagged = std::pair<int, int>;  // thread, sequence number

  struct Handler final : GuardedHandler<Tagged> {
    explicit Handler(EventLoopProxy<Tagged> p) : proxy(std::move(p)) {}
    void on_wake(ActiveEventLoop& loop, StartCause cause) override {
      if (watchdog_fired(loop, cause) || cause != StartCause::Init) {
        return;
      }
      arm_watchdog(loop);
      for (int t = 0; t < kThreads; ++t) {
        // Each thread posts through its own copy of the proxy.
        threads.emplace_back([this, t, sender = proxy] {
          for (int i = 0; i < kPerThread; ++i) {
            if (sender.post({t, i}).has_value()) {
              failed_posts.fetch_add(1);
            }
          }
        });
      }
    }
    void on_user_event(ActiveEventLoop& loop, Tagged event) override {
      received[static_cast<std::size_t>(event.first)].push_back(event.second);
      if (++total == kThreads * kPerThread) {
        loop.exit();
      }
    }

    EventLoopProxy<Tagged> proxy;
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> received = std::vector<std::vector<int>>(kThreads);
    int total = 0;
    std::atomic<int> failed_posts{0};
  };

  auto loop = EventLoop<Tagged>::create();
  ASSERT_TRUE(loop) << loop.error().message;
  Handler handler(loop->create_proxy());
  ASSERT_TRUE(loop->run(handler));
  for (std::thread& thread : handler.threads) {
    thread.join();
  }

  std::vector<int> in_order(kPerThread);
  for (int i = 0; i < kPerThread; ++i) {
    in_order[static_cast<std::size_t>(i)] = i;
  }
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(handler.received[static_cast<std::size_t>(t)], in_order) << "thread " << t;
  }
  EXPECT_EQ(handler.failed_posts.load(), 0);
}

// The order of the handler's calls, with every event posted from the loop's own thread so that the
// batches are known: posts made before run and during on_wake(Init) form the first batch, a post
// made in about_to_wait wakes the loop for a second one.
TEST(EventLoop, AboutToWaitFollowsEachDrainedBatchAndProxiesFailAfterTheLoopEnded) {
  REQUIRE_WINDOW_SYSTEM();
  struct Handler final : GuardedHandler<std::string> {
    explicit Handler(EventLoopProxy<std::string> p) : proxy(std::move(p)) {}
    void on_wake(ActiveEventLoop& loop, StartCause cause) override {
      if (watchdog_fired(loop, cause)) {
        return;
      }
      calls.push_back(std::string("wake ") + cause_name(cause));
      if (cause == StartCause::Init) {
        arm_watchdog(loop);
        EXPECT_FALSE(proxy.post("a"));
        EXPECT_FALSE(proxy.post("b"));
      }
    }
    void on_user_event(ActiveEventLoop& /*loop*/, std::string event) override { calls.push_back("user " + event); }
    void about_to_wait(ActiveEventLoop& loop) override {
      calls.emplace_back("about_to_wait");
      if (++batches == 1) {
        EXPECT_FALSE(proxy.post("c"));
      } else {
        loop.exit();
      }
    }
    void on_exit(ActiveEventLoop& /*loop*/) override { calls.emplace_back("exit"); }

    EventLoopProxy<std::string> proxy;
    std::vector<std::string> calls;
    int batches = 0;
  };

  auto loop = EventLoop<std::string>::create();
  ASSERT_TRUE(loop) << loop.error().message;
  EventLoopProxy<std::string> proxy = loop->create_proxy();
  EXPECT_FALSE(proxy.post("before run"));
  Handler handler(proxy);
  ASSERT_TRUE(loop->run(handler));

  EXPECT_THAT(handler.calls, ElementsAre("wake Init", "user before run", "user a", "user b", "about_to_wait",
                                         "wake WaitCancelled", "user c", "about_to_wait", "exit"));

  // The loop has ended: posting hands the event back, through every copy of the proxy.
  std::optional<std::string> returned = proxy.post("late");
  ASSERT_TRUE(returned.has_value());
  EXPECT_EQ(*returned, "late");
  EventLoopProxy<std::string> copy = handler.proxy;
  EXPECT_EQ(copy.post("later"), std::optional<std::string>("later"));

  Result<void> second = loop->run(handler);
  EXPECT_FALSE(second.ok());
}

// An exception of the handler leaves run() (on Windows the handler runs inside a window procedure:
// the exception is carried past the system's frames and rethrown once the dispatch has returned), and
// the handler is not called again.
TEST(EventLoop, AnExceptionOfTheHandlerLeavesRun) {
  REQUIRE_WINDOW_SYSTEM();
  struct Handler final : GuardedHandler<int> {
    void on_wake(ActiveEventLoop& loop, StartCause cause) override {
      if (!watchdog_fired(loop, cause) && cause == StartCause::Init) arm_watchdog(loop);
      calls.push_back(std::string("wake ") + cause_name(cause));
    }
    void on_user_event(ActiveEventLoop& /*loop*/, int event) override {
      calls.push_back("user " + std::to_string(event));
      if (event == 1) throw std::runtime_error("the handler failed");
    }
    void about_to_wait(ActiveEventLoop& /*loop*/) override { calls.emplace_back("about_to_wait"); }
    void on_exit(ActiveEventLoop& /*loop*/) override { calls.emplace_back("exit"); }
    std::vector<std::string> calls;
  };

  auto loop = EventLoop<int>::create();
  ASSERT_TRUE(loop) << loop.error().message;
  EventLoopProxy<int> proxy = loop->create_proxy();
  EXPECT_FALSE(proxy.post(1));
  Handler handler;
  try {
    Result<void> result = loop->run(handler);
    ADD_FAILURE() << "run returned";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the handler failed");
  }
  EXPECT_THAT(handler.calls, ElementsAre("wake Init", "user 1"));
  EXPECT_FALSE(loop->run(handler).ok());
  EXPECT_THAT(handler.calls, ElementsAre("wake Init", "user 1"));
}

TEST(EventLoop, ExitEndsTheLoopWithOnExit) {
  REQUIRE_WINDOW_SYSTEM();
  struct Handler final : GuardedHandler<int> {
    void on_wake(ActiveEventLoop& loop, StartCause cause) override {
      calls.push_back(std::string("wake ") + cause_name(cause));
      loop.exit();
      EXPECT_TRUE(loop.exiting());
    }
    void on_user_event(ActiveEventLoop& /*loop*/, int /*event*/) override { calls.emplace_back("user"); }
    void about_to_wait(ActiveEventLoop& /*loop*/) override { calls.emplace_back("about_to_wait"); }
    void on_exit(ActiveEventLoop& /*loop*/) override { calls.emplace_back("exit"); }
    std::vector<std::string> calls;
  };

  auto loop = EventLoop<int>::create();
  ASSERT_TRUE(loop) << loop.error().message;
  Handler handler;
  EXPECT_TRUE(loop->run(handler));
  EXPECT_THAT(handler.calls, ElementsAre("wake Init", "exit"));
}

// A timed wait is woken early by a user event (WaitCancelled), and otherwise ends no earlier than
// its instant (ResumeTimeReached). Only lower bounds are checked: a loaded machine may wake late.
TEST(EventLoop, TimedWaitIsCancelledByUserEventsAndNeverEndsBeforeItsInstant) {
  REQUIRE_WINDOW_SYSTEM();
  struct Handler final : GuardedHandler<int> {
    explicit Handler(EventLoopProxy<int> p) : proxy(std::move(p)) {}
    void on_wake(ActiveEventLoop& loop, StartCause cause) override {
      causes.push_back(cause_name(cause));
      if (cause == StartCause::Init) {
        // The first wait is long: only the event posted from another thread should end it.
        arm_watchdog(loop);
      } else if (phase == 2 && cause == StartCause::ResumeTimeReached) {
        woke_at = LoopClock::now();
        loop.exit();
      } else {
        watchdog_fired(loop, cause);
      }
    }
    void about_to_wait(ActiveEventLoop& /*loop*/) override {
      // Posted once the first batch is over, so that it has to end a wait.
      if (!poster.joinable()) {
        poster = std::thread([sender = proxy] { (void)sender.post(1); });
      }
    }
    void on_user_event(ActiveEventLoop& loop, int /*event*/) override {
      phase = 2;
      deadline = LoopClock::now() + milliseconds(30);
      loop.wait_until(deadline);
    }

    EventLoopProxy<int> proxy;
    std::thread poster;
    std::vector<std::string> causes;
    int phase = 1;
    LoopClock::time_point deadline;
    LoopClock::time_point woke_at;
  };

  auto loop = EventLoop<int>::create();
  ASSERT_TRUE(loop) << loop.error().message;
  Handler handler(loop->create_proxy());
  ASSERT_TRUE(loop->run(handler));
  handler.poster.join();

  // Other system wake-ups may come in between; the first after Init is the user event's.
  ASSERT_GE(handler.causes.size(), 3U);
  EXPECT_EQ(handler.causes[0], "Init");
  EXPECT_EQ(handler.causes[1], "WaitCancelled");
  EXPECT_EQ(handler.causes.back(), "ResumeTimeReached");
  EXPECT_EQ(std::count(handler.causes.begin(), handler.causes.end(), "ResumeTimeReached"), 1);
  EXPECT_GE(handler.woke_at, handler.deadline);
}

}  // namespace
}  // namespace vozizu::platform
