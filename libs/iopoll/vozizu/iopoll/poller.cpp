#include "vozizu/iopoll/poller.h"

#include <algorithm>

namespace vozizu::iopoll {

void Poller::post(const Event& event) {
  {
    std::lock_guard lock(mutex_);
    if (std::find(queue_.begin(), queue_.end(), event) != queue_.end()) {
      return;  // merged into the queued one; the waiter is already due to see it
    }
    queue_.push_back(event);
  }
  ready_.notify_one();
}

void Poller::wake() {
  {
    std::lock_guard lock(mutex_);
    if (wake_pending_) {
      return;
    }
    wake_pending_ = true;
  }
  ready_.notify_one();
}

void Poller::interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupt_pending_ = true;
  }
  ready_.notify_one();
}

bool Poller::something_to_report() const { return !queue_.empty() || wake_pending_ || interrupt_pending_; }

WaitStatus Poller::wait(std::vector<Event>& events, std::optional<std::chrono::milliseconds> timeout,
                        std::size_t max_events) {
  events.clear();
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return something_to_report(); };
  if (timeout) {
    ready_.wait_for(lock, *timeout, ready);
  } else {
    ready_.wait(lock, ready);
  }
  if (interrupt_pending_) {
    interrupt_pending_ = false;
    return WaitStatus::Interrupted;
  }
  while (!queue_.empty() && events.size() < max_events) {
    events.push_back(queue_.front());
    queue_.pop_front();
  }
  // Consuming the wake-up here, before the owner looks at its messages, means a message sent after
  // this point wakes the next wait again: nothing is missed and wakes do not pile up.
  wake_pending_ = false;
  return WaitStatus::Ready;
}

bool Poller::wake_pending() const {
  std::lock_guard lock(mutex_);
  return wake_pending_;
}

}  // namespace vozizu::iopoll
