/*
 * Receives one item, waiting through the monitor's clock, and maps the channel's three outcomes
 * onto the monitor's statuses.
 */
#include "vozizu/config/monitor/monitor_channel.h"

namespace vozizu::config {

MonitorReceived MonitorReceiver::receive(std::optional<MonitorClock::TimePoint> deadline) {
  iopoll::Received<MonitorItem> received =
      receiver_.recv_waiting([&](MutexLock& lock, std::condition_variable& changed) {
        // Returning false stops the wait; with nothing queued, the result is then reported as
        // Timeout below.
        if (deadline && clock_->now() >= *deadline) return false;
        clock_->wait(lock, changed, deadline);
        return true;
      });
  switch (received.status) {
    case iopoll::RecvStatus::Value: return {MonitorRecvStatus::Item, std::move(received.value)};
    case iopoll::RecvStatus::Disconnected: return {MonitorRecvStatus::Closed, std::nullopt};
    case iopoll::RecvStatus::Empty: break;
  }
  return {MonitorRecvStatus::Timeout, std::nullopt};
}

std::pair<MonitorSender, MonitorReceiver> make_monitor_channel(MonitorClock& clock) {
  auto [sender, receiver] = iopoll::make_channel<MonitorItem>();
  return {std::move(sender), MonitorReceiver(std::move(receiver), clock)};
}

}  // namespace vozizu::config
