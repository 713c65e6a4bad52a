#pragma once
// Tells the PTY event loop that the window's child process has ended.
//
// The platform's exit watch calls back once, on a system thread, with the exit code. The callback
// queues a `ChildExitEvent` on the monitor's channel and then, under the slot's mutex, posts the
// registered event to the registered poller, so the loop finds the event when the packet arrives.
// After the callback its sender is released: an empty channel then reports `Disconnected`, which the
// loop treats as an exit without a code.
//
// A child that ends before the loop has registered the monitor would wake nobody; so the slot
// remembers that the exit happened, and a registration made afterwards posts its event at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "vozizu/base/mutex.h"
#include "vozizu/base/result.h"
#include "vozizu/base/thread_annotations.h"
#include "vozizu/iopoll/channel.h"
#include "vozizu/iopoll/poller.h"
#include "vozizu/platform/exit_watch.h"

namespace vozizu::tty {

struct ChildExitEvent {
  // The unsigned 32-bit exit status the system reported; none when it could not be read.
  std::optional<std::uint32_t> exit_code;
};

class ChildExitMonitor {
 public:
  // Starts watching the child; the error is the system's.
  static Result<std::unique_ptr<ChildExitMonitor>> create(std::shared_ptr<platform::ChildProcess> child);

  // A monitor without a watched process: the exit is reported by calling `report_exit` once (and
  // releasing it), as the exit watch does. For fakes of the pseudoconsole in tests.
  struct Manual;
  static Manual create_manual();

  ChildExitMonitor(const ChildExitMonitor&) = delete;
  ChildExitMonitor& operator=(const ChildExitMonitor&) = delete;

  // Replaces the registration; posts the event at once if the child has already exited.
  void register_with(std::shared_ptr<iopoll::Poller> poller, iopoll::Event event);
  void deregister();

  // The next exit event without waiting.
  iopoll::Received<ChildExitEvent> try_recv() { return receiver_.try_recv(); }

 private:
  struct Slot {
    Mutex mutex;
    std::shared_ptr<iopoll::Poller> poller VOZIZU_GUARDED_BY(mutex);  // none: not registered
    iopoll::Event event VOZIZU_GUARDED_BY(mutex);
    bool exited VOZIZU_GUARDED_BY(mutex) = false;
  };

  ChildExitMonitor(iopoll::Receiver<ChildExitEvent> receiver, std::shared_ptr<Slot> slot)
      : receiver_(std::move(receiver)), slot_(std::move(slot)) {}

  // The callback of the exit watch: queues the event, then posts the registered event.
  static platform::ExitCallback exit_callback(iopoll::Sender<ChildExitEvent> sender, std::shared_ptr<Slot> slot);

  iopoll::Receiver<ChildExitEvent> receiver_;
  std::shared_ptr<Slot> slot_;
  // Destroyed first: once it is gone the callback is not running and never will.
  std::unique_ptr<platform::ExitWatch> watch_;
};

struct ChildExitMonitor::Manual {
  std::unique_ptr<ChildExitMonitor> monitor;
  platform::ExitCallback report_exit;
};

}  // namespace vozizu::tty
