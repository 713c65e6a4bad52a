#pragma once
// A mutex the thread-safety analysis knows (base/thread_annotations.h), and its scoped lock.
//
// `Mutex` is a `std::mutex` declared as a capability, so that members can name it in
// `VOZIZU_GUARDED_BY`. It is taken only through `MutexLock`, which also waits on condition
// variables: a wait gives the mutex up and has it back when it returns, so to the analysis the lock
// is held throughout, as it is for the code around the wait.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "vozizu/base/thread_annotations.h"

namespace vozizu {

class VOZIZU_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() VOZIZU_ACQUIRE() { mutex_.lock(); }
  void unlock() VOZIZU_RELEASE() { mutex_.unlock(); }
  bool try_lock() VOZIZU_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds a `Mutex` from construction to destruction.
class VOZIZU_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) VOZIZU_ACQUIRE(mutex) : mutex_(&mutex), lock_(mutex.mutex_) {}
  ~MutexLock() VOZIZU_RELEASE() = default;
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Blocks until `changed` is notified (or a spurious wake-up): callers check their condition again.
  void wait(std::condition_variable& changed) { changed.wait(lock_); }
  // As `wait`, giving up at `deadline`.
  template <typename Clock, typename Duration>
  void wait_until(std::condition_variable& changed, std::chrono::time_point<Clock, Duration> deadline) {
    changed.wait_until(lock_, deadline);
  }

  // The mutex held (to take it again elsewhere, as a notifier that must not race with a waiter).
  Mutex& mutex() const { return *mutex_; }

 private:
  Mutex* mutex_;
  std::unique_lock<std::mutex> lock_;
};

}  // namespace vozizu
