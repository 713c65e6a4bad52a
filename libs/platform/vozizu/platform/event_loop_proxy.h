#pragma once
// Posting user events into the event loop from any thread.
//
// The loop and every proxy share one UserEventChannel: a FIFO queue under a mutex. Posting appends
// and, when no wake-up is outstanding, asks the loop's waker to wake the loop; the loop takes the
// whole queue at once and delivers it in order, so events of one thread arrive in the order they
// were posted and events of several threads interleave in posting order. One wake-up serves any
// number of posts until the loop takes the queue, so a fast producer cannot flood the system's
// message queue. When the loop has ended the channel is closed: posting then fails and hands the
// event back, and events still queued are dropped.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vozizu::platform {

// Wakes a waiting event loop; implemented by each backend. Thread-safe.
class LoopWaker {
 public:
  virtual ~LoopWaker() = default;
  // Whether the wake-up was delivered to the system.
  virtual bool wake() = 0;
};

template <typename UserEvent>
class UserEventChannel {
 public:
  explicit UserEventChannel(std::shared_ptr<LoopWaker> waker) : waker_(std::move(waker)) {}

  // Empty when queued; the event handed back when the loop has ended.
  std::optional<UserEvent> post(UserEvent event) {
    std::lock_guard lock(mutex_);
    if (closed_) {
      return std::optional<UserEvent>(std::move(event));
    }
    queue_.push_back(std::move(event));
    // The waker is called under the lock so that close() cannot tear the loop down under it.
    if (!wake_requested_) {
      wake_requested_ = waker_->wake();
    }
    return std::nullopt;
  }

  // Everything posted so far, oldest first; the next post wakes the loop again.
  std::deque<UserEvent> take_all() {
    std::lock_guard lock(mutex_);
    wake_requested_ = false;
    return std::exchange(queue_, {});
  }

  void close() {
    std::deque<UserEvent> dropped;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      dropped.swap(queue_);
      waker_.reset();
    }
    // `dropped` is destroyed outside the lock: an event's destructor may post again.
  }

 private:
  std::mutex mutex_;
  std::deque<UserEvent> queue_;
  std::shared_ptr<LoopWaker> waker_;
  bool wake_requested_ = false;
  bool closed_ = false;
};

// A copyable sender of user events into one event loop, usable from any thread.
template <typename UserEvent>
class EventLoopProxy {
 public:
  explicit EventLoopProxy(std::shared_ptr<UserEventChannel<UserEvent>> channel) : channel_(std::move(channel)) {}

  // Appends the event to the loop's queue and wakes the loop. Empty on success; after the loop has
  // ended the event is handed back.
  std::optional<UserEvent> post(UserEvent event) const { return channel_->post(std::move(event)); }

 private:
  std::shared_ptr<UserEventChannel<UserEvent>> channel_;
};

}  // namespace vozizu::platform
