#pragma once
// Lets a thread sleep until another thread wakes it, without losing a wake-up that arrives before the
// sleep: a wake sets a token, `park` returns at once when the token is set and consumes it.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "vozizu/iopoll/byte_pipe.h"

namespace vozizu::iopoll {

class Parker {
 public:
  Parker();

  // A waker that sets the token and wakes the parked thread; it may outlive the parker.
  Waker waker() const;

  // Sleeps until the token is set, then clears it.
  void park();

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable woken;
    bool token = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace vozizu::iopoll
