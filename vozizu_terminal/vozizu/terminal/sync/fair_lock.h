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
// A released mutex does not go to the thread waiting for it: the releasing thread, running already,
// usually takes it again first. A PTY thread doing back-to-back passes would so take the turn again
// before a woken UI thread runs, and starve it for as long as output streams in. So `lock` counts
// itself as waiting until it holds the turn lock, and `take_turn` first waits until nobody is.
//
// Invariants: lock order is always turn lock, then data lock, and release is data, then turn; no
// thread takes the turn lock while it holds the data lock; `try_lock_data` and `lock_data` are used
// only by a thread that holds the turn lock, which they take as proof: the `TurnGuard` of this lock
// (the compiler sees that a guard is passed, an assertion that it is this lock's). The mutexes are
// not recursive: a second `lock` on the same thread inside a guard's life deadlocks. `waiting_` is
// checked by the thread-safety analysis (base/thread_annotations.h).
//
// Shared by `std::shared_ptr` between the window and its PTY event loop.

#include <cassert>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"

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

  // Holds the turn lock until it goes away; what needs the turn lock takes it as an argument.
  class TurnGuard {
   private:
    friend class FairLock;
    TurnGuard(const FairLock* owner, std::unique_lock<std::mutex> lock) : owner_(owner), lock_(std::move(lock)) {}
    const FairLock* owner_;
    std::unique_lock<std::mutex> lock_;
  };

  template <typename... Args>
  explicit FairLock(Args&&... args) : value_(std::forward<Args>(args)...) {}
  FairLock(const FairLock&) = delete;
  FairLock& operator=(const FairLock&) = delete;

  // Turn lock, then data lock, then the turn lock is given back: returns with the data lock held.
  Guard lock() VOZIZU_EXCLUDES(waiting_mutex_) {
    {
      MutexLock count(waiting_mutex_);
      ++waiting_;
    }
    std::unique_lock turn(turn_);
    {
      MutexLock count(waiting_mutex_);
      --waiting_;
    }
    waiting_changed_.notify_all();
    std::unique_lock data(data_);
    turn.unlock();
    return Guard(&value_, std::move(data));
  }

  // The turn lock for the length of a read pass, once no `lock` is waiting for it.
  TurnGuard take_turn() VOZIZU_EXCLUDES(waiting_mutex_) {
    {
      MutexLock count(waiting_mutex_);
      while (waiting_ != 0) {
        count.wait(waiting_changed_);
      }
    }
    return TurnGuard(this, std::unique_lock(turn_));
  }

  // Whether a `lock` is waiting for the turn lock (tests wait on it).
  bool locker_waiting() VOZIZU_EXCLUDES(waiting_mutex_) {
    MutexLock count(waiting_mutex_);
    return waiting_ != 0;
  }

  // The data lock if it is free, without waiting; `turn` is this lock's turn, held.
  std::optional<Guard> try_lock_data(const TurnGuard& turn) {
    assert(turn.owner_ == this && turn.lock_.owns_lock());
    static_cast<void>(turn);
    std::unique_lock data(data_, std::try_to_lock);
    if (!data.owns_lock()) {
      return std::nullopt;
    }
    return Guard(&value_, std::move(data));
  }

  // The data lock, waiting for it; `turn` is this lock's turn, held.
  Guard lock_data(const TurnGuard& turn) {
    assert(turn.owner_ == this && turn.lock_.owns_lock());
    static_cast<void>(turn);
    return Guard(&value_, std::unique_lock(data_));
  }

 private:
  std::mutex turn_;
  std::mutex data_;
  // The `lock` calls waiting for the turn lock; `take_turn` waits for none.
  Mutex waiting_mutex_;
  std::condition_variable waiting_changed_;
  int waiting_ VOZIZU_GUARDED_BY(waiting_mutex_) = 0;
  T value_;
};

}  // namespace vozizu::terminal
