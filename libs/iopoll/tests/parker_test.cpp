#include "vozizu/iopoll/parker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vozizu::iopoll {
namespace {

TEST(Parker, AWakeBeforeTheSleepIsNotLost) {
  Parker parker;
  parker.waker()();
  parker.park();  // returns at once: the token was set
  SUCCEED();
}

TEST(Parker, WakesASleepingThreadAndEachWakeIsConsumedOnce) {
  Parker parker;
  Waker wake = parker.waker();
  std::atomic<int> rounds{0};
  std::thread sleeper([&] {
    for (int i = 0; i < 100; ++i) {
      parker.park();
      rounds.fetch_add(1);
    }
  });
  for (int i = 0; i < 100; ++i) {
    // Wake only once the previous wake has been consumed, so every round needs its own wake.
    while (rounds.load() < i) {
      std::this_thread::yield();
    }
    wake();
    while (rounds.load() < i + 1) {
      std::this_thread::yield();
    }
  }
  sleeper.join();
  EXPECT_EQ(rounds.load(), 100);
}

}  // namespace
}  // namespace vozizu::iopoll
