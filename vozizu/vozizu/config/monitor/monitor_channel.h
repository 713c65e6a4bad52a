#pragma once
// The configuration watcher's channel: the program's channel (iopoll/channel.h) with many senders (the
// file-system watcher's thread and the monitor's shutdown) and one receiver (the "config watcher"
// thread), whose waits go through a `MonitorClock` so tests can move time by hand.
//
// A receive with a deadline takes an item that is already queued even when the deadline has passed,
// and times out only when the queue is empty at or after the deadline.

#include <optional>
#include <string_view>
#include <utility>

#include "vozizu/config/monitor/monitor_clock.h"
#include "vozizu/iopoll/channel.h"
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

using MonitorSender = iopoll::Sender<MonitorItem>;

// The receiving end, waiting through the monitor's clock.
class MonitorReceiver {
 public:
  MonitorReceiver(iopoll::Receiver<MonitorItem> receiver, MonitorClock& clock)
      : receiver_(std::move(receiver)), clock_(&clock) {}

  // The next item, waiting as long as it takes; Closed when no sender is left.
  MonitorReceived recv() { return receive(std::nullopt); }
  // The next item, waiting at most until `deadline`.
  MonitorReceived recv_until(MonitorClock::TimePoint deadline) { return receive(deadline); }

  MonitorClock& clock() const { return *clock_; }

 private:
  MonitorReceived receive(std::optional<MonitorClock::TimePoint> deadline);

  iopoll::Receiver<MonitorItem> receiver_;
  MonitorClock* clock_;
};

std::pair<MonitorSender, MonitorReceiver> make_monitor_channel(MonitorClock& clock);

}  // namespace vozizu::config
