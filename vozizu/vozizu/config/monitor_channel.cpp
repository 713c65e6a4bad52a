/*
 * Connects senders to one receiver through a shared state guarded by its mutex, holding the item
 * queue, a count of live senders and whether the receiver still exists. A send appends an item and
 * wakes the receiver, unless the receiver is gone. A receive always takes a queued item first.
 * Only then does it report Closed once no sender is left, or Timeout once the injected clock
 * reaches the deadline. Otherwise it waits on that clock, so a test clock decides when time
 * passes.
 */
#include "vozizu/config/monitor_channel.h"

namespace vozizu::config {

MonitorSender::MonitorSender(std::shared_ptr<detail::MonitorChannelState> state) : state_(std::move(state)) {
  std::lock_guard lock(state_->mutex);
  ++state_->senders;
}

MonitorSender::~MonitorSender() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  // Dropping the last sender wakes a waiting receiver, so it can return Closed instead of sleeping
  // on.
  if (--state_->senders == 0) state_->changed.notify_all();
}

bool MonitorSender::send(MonitorItem item) const {
  std::lock_guard lock(state_->mutex);
  // Once the receiver is gone, items are refused and the caller learns it from the false result.
  if (!state_->receiver_alive) return false;
  state_->queue.push_back(std::move(item));
  state_->changed.notify_all();
  return true;
}

MonitorReceiver::~MonitorReceiver() {
  if (!state_) return;
  std::deque<MonitorItem> dropped;  // destroyed outside the mutex
  std::lock_guard lock(state_->mutex);
  state_->receiver_alive = false;
  dropped.swap(state_->queue);
}

MonitorReceived MonitorReceiver::recv() { return receive(std::nullopt); }

MonitorReceived MonitorReceiver::recv_until(MonitorClock::TimePoint deadline) { return receive(deadline); }

MonitorReceived MonitorReceiver::receive(std::optional<MonitorClock::TimePoint> deadline) {
  std::unique_lock lock(state_->mutex);
  for (;;) {
    // The queue is checked before the close and the deadline, so items sent before the last sender
    // left, or before a passed deadline, are still delivered.
    if (!state_->queue.empty()) {
      MonitorReceived received{MonitorRecvStatus::Item, std::move(state_->queue.front())};
      state_->queue.pop_front();
      return received;
    }
    if (state_->senders == 0) return {MonitorRecvStatus::Closed, std::nullopt};
    if (deadline && state_->clock.now() >= *deadline) return {MonitorRecvStatus::Timeout, std::nullopt};
    // A wait may end with nothing changed, at the deadline or when woken for another reason, so
    // the loop checks all three conditions again.
    state_->clock.wait(lock, state_->changed, deadline);
  }
}

std::pair<MonitorSender, MonitorReceiver> make_monitor_channel(MonitorClock& clock) {
  auto state = std::make_shared<detail::MonitorChannelState>(clock);
  return {MonitorSender(state), MonitorReceiver(state)};
}

}  // namespace vozizu::config
