#pragma once
// A completion-port style poller for one waiting thread.
//
// Producers (pipe threads, the child-exit callback, message senders) post `Event`s; the owner thread
// waits for them with an optional timeout. Three kinds of things end a wait:
//   - queued events: handed out in posting order, at most `max_events` per wait;
//   - a wake-up (`wake`): coalescing; while one is pending further wakes do nothing. The wait that
//     consumes it clears the pending flag and reports no event for it, so a wait can return with an
//     empty list (the owner then looks at its message channel);
//   - an interruption (`interrupt`): the wait returns `WaitStatus::Interrupted`; the caller retries.
// A timeout returns `WaitStatus::Ready` with an empty list.
//
// Posting an event equal (same key and flags) to one still queued merges it into that one. Every event
// is a "look again" signal, so merging loses nothing, and it keeps the queue bounded by the number of
// distinct events however fast producers post while the owner is busy.
//
// Shared by `std::shared_ptr` between the owner and every producer; all members are thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace vozizu::iopoll {

// What a registration asks for and what an event reports.
struct Interest {
  bool readable = false;
  bool writable = false;

  bool operator==(const Interest&) const = default;
};

struct Event {
  std::uint64_t key = 0;
  Interest interest;

  bool operator==(const Event&) const = default;
};

// How a registration behaves after it has delivered an event:
//   Oneshot / EdgeOneshot: it is dropped after one delivery;
//   Edge: it stays and reports new readiness only;
//   Level: it stays and keeps reporting readiness while the condition holds (see the pipe ends).
enum class PollMode { Oneshot, Level, Edge, EdgeOneshot };

enum class WaitStatus { Ready, Interrupted };

class Poller {
 public:
  Poller() = default;
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  // Queues one event (a completion packet). Never blocks for long and never fails.
  void post(const Event& event);

  // Ends the current or next wait, unless a wake-up is already pending.
  void wake();

  // Makes the current or next wait return `WaitStatus::Interrupted`.
  void interrupt();

  // Clears `events`, then waits until an event, a wake-up or an interruption is there, or until the
  // timeout has passed (none: no limit). Appends at most `max_events` events in posting order.
  WaitStatus wait(std::vector<Event>& events, std::optional<std::chrono::milliseconds> timeout,
                  std::size_t max_events = 1024);

  // Whether a wake-up is pending (for tests and diagnostics).
  bool wake_pending() const;

 private:
  bool something_to_report() const;  // needs mutex_

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> queue_;
  bool wake_pending_ = false;
  bool interrupt_pending_ = false;
};

}  // namespace vozizu::iopoll
