#include "vozizu/iopoll/parker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace vozizu::iopoll {
namespace {

using namespace std::chrono_literals;

// A lost wake-up leaves a thread parked for ever; the tests notice it by a generous watchdog and then
// wake the thread again, so that they fail instead of hanging.
constexpr auto kWatchdog = 20s;

TEST(Parker, AWakeBeforeTheSleepIsNotLost) {
  Parker parker;
  const Waker wake = parker.waker();
  wake();
  auto parked = std::async(std::launch::async, [&] { parker.park(); });  // returns at once: the token is set
  const bool returned = parked.wait_for(kWatchdog) == std::future_status::ready;
  if (!returned) {
    wake();
  }
  parked.get();
  EXPECT_TRUE(returned) << "the wake before the sleep was lost";
}

TEST(Parker, WakesASleepingThreadAndEachWakeIsConsumedOnce) {
  constexpr int kRounds = 100;
  Parker parker;
  const Waker wake = parker.waker();
  std::atomic<int> rounds{0};
  std::thread sleeper([&] {
    for (int i = 0; i < kRounds; ++i) {
      parker.park();
      rounds.fetch_add(1);
    }
  });
  // Waits until `count` rounds are done; false when the watchdog ran out first.
  const auto reached = [&](int count) {
    const auto give_up = std::chrono::steady_clock::now() + kWatchdog;
    while (rounds.load() < count) {
      if (std::chrono::steady_clock::now() >= give_up) {
        return false;
      }
      std::this_thread::yield();
    }
    return true;
  };
  bool lost = false;
  for (int i = 0; i < kRounds && !lost; ++i) {
    // Wake only once the previous wake has been consumed, so every round needs its own wake.
    wake();
    if (!reached(i + 1)) {
      ADD_FAILURE() << "the wake of round " << i << " was lost";
      lost = true;
    }
  }
  while (rounds.load() < kRounds) {  // after a lost wake: let the sleeper finish
    wake();
    std::this_thread::yield();
  }
  sleeper.join();
  EXPECT_EQ(rounds.load(), kRounds);
}

}  // namespace
}  // namespace vozizu::iopoll
