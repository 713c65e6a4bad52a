/*
 * Builds exit monitors that keep the channel receiver, while the sender and the shared slot go
 * into the exit callback; register_with checks the slot so that an exit seen before registration
 * still posts.
 */
#include "vozizu/tty/child_exit.h"

namespace vozizu::tty {

Result<std::unique_ptr<ChildExitMonitor>> ChildExitMonitor::create(std::shared_ptr<platform::ChildProcess> child) {
  auto [sender, receiver] = iopoll::make_channel<ChildExitEvent>();
  auto slot = std::make_shared<Slot>();
  std::unique_ptr<ChildExitMonitor> monitor(new ChildExitMonitor(std::move(receiver), slot));
  auto watch = platform::ExitWatch::start(std::move(child), exit_callback(std::move(sender), slot));
  // On failure the monitor, which has no watch, is destroyed, and only the system's error is
  // returned.
  if (!watch.ok()) {
    return watch.error();
  }
  monitor->watch_ = std::move(watch).value();
  return monitor;
}

ChildExitMonitor::Manual ChildExitMonitor::create_manual() {
  auto [sender, receiver] = iopoll::make_channel<ChildExitEvent>();
  auto slot = std::make_shared<Slot>();
  std::unique_ptr<ChildExitMonitor> monitor(new ChildExitMonitor(std::move(receiver), slot));
  return {std::move(monitor), exit_callback(std::move(sender), slot)};
}

platform::ExitCallback ChildExitMonitor::exit_callback(iopoll::Sender<ChildExitEvent> sender,
                                                       std::shared_ptr<Slot> slot) {
  return [sender = std::move(sender), slot = std::move(slot)](std::optional<std::uint32_t> exit_code) {
    // A failed send (the monitor is gone) is ignored.
    sender.send(ChildExitEvent{exit_code});
    // The event is queued before this post, so a woken loop's try_recv finds it; exited stays set
    // for any later registration.
    MutexLock lock(slot->mutex);
    slot->exited = true;
    if (slot->poller) {
      slot->poller->post(slot->event);
    }
  };
}

void ChildExitMonitor::register_with(std::shared_ptr<iopoll::Poller> poller, iopoll::Event event) {
  std::shared_ptr<iopoll::Poller> previous;  // released outside the mutex
  MutexLock lock(slot_->mutex);
  // The old poller moves into a local, so its last share is released after the lock is.
  previous = std::exchange(slot_->poller, std::move(poller));
  slot_->event = event;
  if (slot_->exited) {
    slot_->poller->post(event);
  }
}

void ChildExitMonitor::deregister() {
  std::shared_ptr<iopoll::Poller> previous;
  MutexLock lock(slot_->mutex);
  previous = std::move(slot_->poller);
  slot_->poller.reset();
}

}  // namespace vozizu::tty
