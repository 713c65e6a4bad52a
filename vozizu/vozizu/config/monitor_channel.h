#pragma once
// The configuration watcher's channel: unbounded, first in first out, many senders (the file-system
// watcher's thread and the monitor's shutdown) and one receiver (the "config watcher" thread).
//
// Senders are counted; when the last one is gone and the queue is empty, a receive reports the channel
// closed. A receive with a deadline takes an item that is already queued even when the deadline has
// passed, and times out only when the queue is empty at or after the deadline. Waits go through a
// `MonitorClock`, so tests can move time by hand.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "vozizu/config/monitor_clock.h"
#include "vozizu/platform/file_watcher.h"

namespace vozizu::config {

using MonitorItem = platform::FileWatchItem;

// The closed channel's error text.
inline constexpr std::string_view kMonitorChannelClosed = "channel is empty and sending half is closed";

enum class MonitorRecvStatus { Item, Timeout, Closed };

struct MonitorReceived {
  MonitorRecvStatus status;
  std::optional<MonitorItem> item;  // with status Item
};

namespace detail {
struct MonitorChannelState {
  explicit MonitorChannelState(MonitorClock& c) : clock(c) {}
  MonitorClock& clock;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<MonitorItem> queue;
  std::size_t senders = 0;
  bool receiver_alive = true;
};
}  // namespace detail

class MonitorSender {
 public:
  explicit MonitorSender(std::shared_ptr<detail::MonitorChannelState> state);
  MonitorSender(const MonitorSender& other) : MonitorSender(other.state_) {}
  MonitorSender(MonitorSender&& other) noexcept = default;
  MonitorSender& operator=(MonitorSender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~MonitorSender();

  // Queues the item; false (the item is dropped) when the receiver is gone.
  bool send(MonitorItem item) const;

 private:
  std::shared_ptr<detail::MonitorChannelState> state_;
};

class MonitorReceiver {
 public:
  explicit MonitorReceiver(std::shared_ptr<detail::MonitorChannelState> state) : state_(std::move(state)) {}
  MonitorReceiver(MonitorReceiver&&) noexcept = default;
  MonitorReceiver& operator=(MonitorReceiver&&) = delete;
  ~MonitorReceiver();

  // The next item, waiting as long as it takes; Closed when no sender is left.
  MonitorReceived recv();
  // The next item, waiting at most until `deadline`.
  MonitorReceived recv_until(MonitorClock::TimePoint deadline);

  MonitorClock& clock() const { return state_->clock; }

 private:
  MonitorReceived receive(std::optional<MonitorClock::TimePoint> deadline);

  std::shared_ptr<detail::MonitorChannelState> state_;
};

std::pair<MonitorSender, MonitorReceiver> make_monitor_channel(MonitorClock& clock);

}  // namespace vozizu::config
