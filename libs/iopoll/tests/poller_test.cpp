/*
 * Tests of the poller's three ways to end a wait: coalescing wake-ups, queued events (with equal
 * ones merged and a per-wait limit), and one-shot interruptions. Two of the tests drive a wait
 * from a second thread.
 */
#include "vozizu/iopoll/poller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace vozizu::iopoll {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// The first two events share a key and differ only in their flags, and the third has another key.
// Event equality compares the key and both flags, which is what the merging test relies on.
constexpr Event kRead{2, {true, false}};
constexpr Event kWrite{2, {false, true}};
constexpr Event kChild{1, {true, false}};

TEST(Poller, ManyWakesCostOneWaitAndAreConsumedByIt) {
  Poller poller;
  std::vector<Event> events;
  // A hundred wakes leave one pending flag, so the first wait below returns Ready at once with no
  // events and clears that flag.
  for (int i = 0; i < 100; ++i) {
    poller.wake();
  }
  EXPECT_TRUE(poller.wake_pending());
  EXPECT_EQ(poller.wait(events, 0ms), WaitStatus::Ready);
  EXPECT_THAT(events, IsEmpty());
  EXPECT_FALSE(poller.wake_pending());
  // The next wait sees nothing: it runs into its timeout.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(poller.wait(events, 20ms), WaitStatus::Ready);
  EXPECT_THAT(events, IsEmpty());
  // The elapsed-time check shows that the hundred wakes did not leave a second pending wake-up
  // behind.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

TEST(Poller, WakeFromAnotherThreadEndsAWaitWithoutTimeout) {
  Poller poller;
  std::vector<Event> events;
  std::thread waker([&] {
    std::this_thread::sleep_for(10ms);
    poller.wake();
  });
  // With no timeout, only the other thread's wake can end this wait, so a hang here means the wake
  // did not notify the waiting thread.
  EXPECT_EQ(poller.wait(events, std::nullopt), WaitStatus::Ready);
  EXPECT_THAT(events, IsEmpty());
  waker.join();
}

TEST(Poller, EventsComeInPostingOrderWithEqualQueuedEventsMerged) {
  Poller poller;
  std::vector<Event> events;
  poller.post(kRead);
  poller.post(kChild);
  poller.post(kRead);   // merged into the first
  poller.post(kWrite);  // differs in its flags
  EXPECT_EQ(poller.wait(events, 0ms), WaitStatus::Ready);
  // The second kRead was dropped because an equal event was still queued; kWrite stayed because
  // its flags differ.
  EXPECT_THAT(events, ElementsAre(kRead, kChild, kWrite));
  // Once taken, an equal event is queued again.
  poller.post(kRead);
  EXPECT_EQ(poller.wait(events, 0ms), WaitStatus::Ready);
  EXPECT_THAT(events, ElementsAre(kRead));
}

TEST(Poller, WaitHandsOutAtMostMaxEventsAndKeepsTheRest) {
  Poller poller;
  std::vector<Event> events;
  for (std::uint64_t key = 10; key < 15; ++key) {
    poller.post({key, {true, false}});
  }
  // Five events with keys 10 to 14 and a limit of 3: this wait takes 10, 11 and 12, and the next
  // takes 13 and 14 in the same order.
  EXPECT_EQ(poller.wait(events, 0ms, 3), WaitStatus::Ready);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key, 10u);
  EXPECT_EQ(poller.wait(events, 0ms, 3), WaitStatus::Ready);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].key, 14u);
}

TEST(Poller, InterruptionIsReportedOnceAndKeepsQueuedEvents) {
  Poller poller;
  std::vector<Event> events;
  poller.post(kRead);
  poller.interrupt();
  // The interruption is checked before the queue, so this wait hands out nothing. Its flag is
  // cleared, and the next wait takes the queued event.
  EXPECT_EQ(poller.wait(events, std::nullopt), WaitStatus::Interrupted);
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(poller.wait(events, std::nullopt), WaitStatus::Ready);
  EXPECT_THAT(events, ElementsAre(kRead));
}

TEST(Poller, EventPostedFromAnotherThreadEndsAWait) {
  Poller poller;
  std::vector<Event> events;
  std::thread producer([&] {
    std::this_thread::sleep_for(10ms);
    poller.post(kChild);
  });
  EXPECT_EQ(poller.wait(events, std::nullopt), WaitStatus::Ready);
  EXPECT_THAT(events, ElementsAre(kChild));
  producer.join();
}

}  // namespace
}  // namespace vozizu::iopoll
