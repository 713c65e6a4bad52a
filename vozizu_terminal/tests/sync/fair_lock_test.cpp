#include "vozizu/terminal/sync/fair_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace vozizu::terminal {
namespace {

using namespace std::chrono_literals;

TEST(FairLock, UiLockWaitsForAWholePassEvenWhileThePassHasNotTakenTheData) {
  FairLock<std::vector<int>> lock;
  std::promise<void> pass_started;
  std::promise<void> end_pass;
  std::thread pty([&] {
    auto turn = lock.take_turn();
    pass_started.set_value();
    end_pass.get_future().wait();  // the pass is still reading: it holds no data lock yet
    auto data = lock.try_lock_data(turn);
    ASSERT_TRUE(data.has_value());
    (*data)->push_back(1);
  });
  pass_started.get_future().wait();
  auto ui = std::async(std::launch::async, [&] {
    auto data = lock.lock();
    data->push_back(2);
  });
  EXPECT_EQ(ui.wait_for(50ms), std::future_status::timeout);
  end_pass.set_value();
  ui.get();
  pty.join();
  EXPECT_EQ(*lock.lock(), (std::vector<int>{1, 2}));
}

TEST(FairLock, PassKeepsItsTurnButCannotTakeTheDataWhileTheUiHoldsIt) {
  FairLock<int> lock(0);
  auto ui = lock.lock();  // the UI gave its turn back right after taking the data
  std::promise<bool> tried;
  std::thread pty([&] {
    auto turn = lock.take_turn();  // does not wait
    const bool got = lock.try_lock_data(turn).has_value();
    tried.set_value(got);
    auto data = lock.lock_data(turn);  // a full buffer: now it waits
    *data += 1;
  });
  EXPECT_FALSE(tried.get_future().get());
  *ui = 41;
  { auto released = std::move(ui); }
  pty.join();
  EXPECT_EQ(*lock.lock(), 42);
}

// A pass that ends and at once begins the next must let a waiting UI thread have the terminal first:
// a released mutex is usually taken again by the thread that released it, before the woken waiter
// runs, so without that rule back-to-back passes shut the UI thread out.
TEST(FairLock, ANewPassWaitsUntilAWaitingUiThreadHasTakenTheTerminal) {
  for (int round = 0; round < 20; ++round) {
    FairLock<int> lock(0);
    std::promise<void> ui_has_it;
    std::promise<void> ui_may_release;
    std::future<void> release = ui_may_release.get_future();
    std::optional<FairLock<int>::TurnGuard> pass(lock.take_turn());
    std::thread ui([&] {
      auto data = lock.lock();
      *data = 1;
      ui_has_it.set_value();
      release.wait();
    });
    while (!lock.locker_waiting()) {
      std::this_thread::yield();
    }

    pass.reset();
    pass.emplace(lock.take_turn());  // the next pass
    // The UI thread came first and still holds the terminal.
    const bool ui_came_first = !lock.try_lock_data(*pass).has_value();
    pass.reset();  // a UI thread that did not come first goes on now
    EXPECT_TRUE(ui_came_first) << "round " << round;
    ui_has_it.get_future().wait();
    ui_may_release.set_value();
    ui.join();
    EXPECT_EQ(*lock.lock(), 1);
  }
}

// A PTY thread doing back-to-back passes and a UI thread locking repeatedly: every access is exclusive
// and the UI thread is not starved.
TEST(FairLock, ContendedPassesAndUiLocksAreExclusiveAndTheUiGetsItsTurns) {
  struct Shared {
    int inside = 0;
    int max_inside = 0;
    long pty_passes = 0;
    long ui_locks = 0;
  };
  FairLock<Shared> lock;
  std::atomic<bool> stop{false};
  std::thread pty([&] {
    while (!stop) {
      auto turn = lock.take_turn();
      auto data = lock.try_lock_data(turn);
      while (!data) {
        data = lock.try_lock_data(turn);  // keeps "reading" while the UI holds the terminal
        if (!data) {
          std::this_thread::yield();
        }
      }
      Shared& s = **data;
      s.max_inside = std::max(s.max_inside, ++s.inside);
      std::this_thread::sleep_for(100us);
      ++s.pty_passes;
      --s.inside;
    }
  });
  while (lock.lock()->pty_passes == 0) {
    std::this_thread::yield();
  }
  long passes_before = 0;
  long passes_seen = 0;
  std::chrono::steady_clock::duration longest_wait{};
  // At least 200 UI frames, and on until the PTY thread has made progress meanwhile: on a loaded
  // machine it may not be scheduled at all during the first 200 (bounded by a generous deadline).
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  long frames = 0;
  for (int i = 0; i < 200 || (passes_seen == passes_before && std::chrono::steady_clock::now() < deadline); ++i) {
    {
      const auto asked = std::chrono::steady_clock::now();
      auto data = lock.lock();
      longest_wait = std::max(longest_wait, std::chrono::steady_clock::now() - asked);
      if (i == 0) {
        passes_before = data->pty_passes;
      }
      data->max_inside = std::max(data->max_inside, ++data->inside);
      ++data->ui_locks;
      --data->inside;
      passes_seen = data->pty_passes;
      ++frames;
    }
    std::this_thread::sleep_for(200us);  // the UI thread's work between two frames
  }
  stop = true;
  pty.join();
  auto data = lock.lock();
  EXPECT_EQ(data->max_inside, 1);
  EXPECT_EQ(data->ui_locks, frames);
  EXPECT_GT(data->pty_passes, passes_before);  // the passes went on meanwhile
  EXPECT_LT(longest_wait, 1s);                 // and never shut the UI thread out
}

}  // namespace
}  // namespace vozizu::terminal
