#pragma once
// The lock that guards one window's terminal between the UI thread and the PTY thread.
//
// Two ordinary mutexes: the data lock guards the value; the turn lock guards nothing and decides
// whose turn it is to take the data lock. Neither hands itself to a waiter on release: a woken
// waiter competes with any new locker. The fairness comes from how the two threads use them:
//
//   UI thread, `lock`:   turn lock (wait) -> data lock (wait) -> release turn lock at once.
//                        While it waits for the data lock it holds the turn lock, so the PTY thread
//                        cannot begin another read pass.
//   PTY thread, a pass:  `take_turn` (wait) for the whole pass; inside it `try_lock_data` and, while
//                        the data lock is busy, keep buffering output instead of waiting; only a
//                        full buffer makes it call `lock_data` (wait). The pass releases the data lock,
//                        then the turn lock.
//
// So a UI thread that wants the value during a pass waits at the turn lock until the pass ends, and
// once it holds the data lock, a new pass buffers instead of blocking until the UI is done.
//
// Invariants: lock order is always turn lock, then data lock, and release is data, then turn; no
// thread takes the turn lock while it holds the data lock; `try_lock_data` and `lock_data` are used
// only by a thread that holds the turn lock. The mutexes are not recursive: a second `lock` on the
// same thread inside a guard's life deadlocks.
//
// Shared by `std::shared_ptr` between the window and its PTY event loop.

#include <mutex>
#include <optional>
#include <utility>

namespace vozizu::terminal {

template <typename T>
class FairLock {
 public:
  // Access to the value with the data lock held; the lock is released when the guard goes away.
  class Guard {
   public:
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

   private:
    friend class FairLock;
    Guard(T* value, std::unique_lock<std::mutex> lock) : value_(value), lock_(std::move(lock)) {}
    T* value_;
    std::unique_lock<std::mutex> lock_;
  };

  // Holds the turn lock until it goes away.
  class TurnGuard {
   private:
    friend class FairLock;
    explicit TurnGuard(std::unique_lock<std::mutex> lock) : lock_(std::move(lock)) {}
    std::unique_lock<std::mutex> lock_;
  };

  template <typename... Args>
  explicit FairLock(Args&&... args) : value_(std::forward<Args>(args)...) {}
  FairLock(const FairLock&) = delete;
  FairLock& operator=(const FairLock&) = delete;

  // Turn lock, then data lock, then the turn lock is given back: returns with the data lock held.
  Guard lock() {
    std::unique_lock turn(turn_);
    std::unique_lock data(data_);
    turn.unlock();
    return Guard(&value_, std::move(data));
  }

  // The turn lock for the length of a read pass.
  TurnGuard take_turn() { return TurnGuard(std::unique_lock(turn_)); }

  // The data lock if it is free, without waiting; only with the turn lock held.
  std::optional<Guard> try_lock_data() {
    std::unique_lock data(data_, std::try_to_lock);
    if (!data.owns_lock()) {
      return std::nullopt;
    }
    return Guard(&value_, std::move(data));
  }

  // The data lock, waiting for it; only with the turn lock held.
  Guard lock_data() { return Guard(&value_, std::unique_lock(data_)); }

 private:
  std::mutex turn_;
  std::mutex data_;
  T value_;
};

}  // namespace vozizu::terminal
