/*
 * Tests the channel. Values arrive in sending order; the receiver sees Disconnected only after
 * every live sender is gone and the queue is drained; sending to a dropped receiver returns false.
 * A waiting receive is driven by a wait function the caller supplies. The last test checks that
 * concurrent producers lose nothing.
 */
#include "vozizu/iopoll/channel.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vozizu/base/mutex.h"

namespace vozizu::iopoll {
namespace {

TEST(Channel, KeepsSendingOrderAndReportsEmpty) {
  auto [sender, receiver] = make_channel<std::string>();
  EXPECT_TRUE(sender.send("a"));
  EXPECT_TRUE(sender.send("b"));
  EXPECT_EQ(*receiver.try_recv().value, "a");
  EXPECT_EQ(*receiver.try_recv().value, "b");
  EXPECT_EQ(receiver.try_recv().status, RecvStatus::Empty);
}

TEST(Channel, DisconnectsOnlyWhenTheLastSenderIsGoneAndTheQueueIsEmpty) {
  auto [sender, receiver] = make_channel<int>();
  {
    // The moved-from `sender` outlives this block but does not count. Once copy and moved are
    // gone, the queued 1 is still delivered, and only then is Disconnected reported.
    Sender<int> copy = sender;
    Sender<int> moved = std::move(sender);
    EXPECT_TRUE(copy.send(1));
  }
  auto first = receiver.try_recv();
  EXPECT_EQ(first.status, RecvStatus::Value);
  EXPECT_EQ(*first.value, 1);
  EXPECT_EQ(receiver.try_recv().status, RecvStatus::Disconnected);
}

TEST(Channel, SendAfterTheReceiverIsGoneDropsTheValue) {
  auto pair = make_channel<std::vector<int>>();
  Sender<std::vector<int>> sender = pair.first;
  { auto receiver = std::move(pair.second); }
  EXPECT_FALSE(sender.send({1, 2, 3}));
}

// A waiting receive is woken by a value and by the last sender going away, and gives up when its
// wait says so.
TEST(Channel, WaitingReceiveWakesForAValueForTheLastSenderAndStopsWhenTheWaitGivesUp) {
  // Each call blocks once on the channel's condition variable and then asks for another try.
  const auto wait = [](MutexLock& lock, std::condition_variable& changed) {
    lock.wait(changed);
    return true;
  };
  {
    auto [sender, receiver] = make_channel<int>();
    std::thread producer([tx = std::move(sender)] { tx.send(7); });
    const auto received = receiver.recv_waiting(wait);
    producer.join();
    ASSERT_EQ(received.status, RecvStatus::Value);
    EXPECT_EQ(*received.value, 7);
  }
  {
    auto [sender, receiver] = make_channel<int>();
    // The closer thread only owns the sender and drops it, which must wake the receive that is
    // waiting.
    std::thread closer([tx = std::move(sender)] {});
    EXPECT_EQ(receiver.recv_waiting(wait).status, RecvStatus::Disconnected);
    closer.join();
  }
  auto [sender, receiver] = make_channel<int>();
  int waits = 0;
  // The wait function returns false on its third call, so the receive gives up with Empty after
  // exactly three calls, never blocking.
  EXPECT_EQ(receiver.recv_waiting([&](MutexLock&, std::condition_variable&) { return ++waits < 3; }).status,
            RecvStatus::Empty);
  EXPECT_EQ(waits, 3);
}

TEST(Channel, ManyProducersLoseNothingAndKeepEachProducersOrder) {
  auto [sender, receiver] = make_channel<std::pair<int, int>>();
  constexpr int kProducers = 4;
  constexpr int kEach = 2000;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    // Each producer holds its own copy of the sender while the original stays alive here, so the
    // loop below ends by count, not by disconnection.
    producers.emplace_back([p, tx = sender] {
      for (int i = 0; i < kEach; ++i) {
        tx.send({p, i});
      }
    });
  }
  std::vector<int> next(kProducers, 0);
  int received = 0;
  while (received < kProducers * kEach) {
    auto r = receiver.try_recv();
    if (r.status != RecvStatus::Value) {
      std::this_thread::yield();
      continue;
    }
    // Values from different producers may interleave, but each producer's index must be exactly
    // one more than its previous one.
    EXPECT_EQ(r.value->second, next[r.value->first]++);
    ++received;
  }
  for (auto& t : producers) {
    t.join();
  }
}

}  // namespace
}  // namespace vozizu::iopoll
