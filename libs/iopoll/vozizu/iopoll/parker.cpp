/*
 * Implements the parker with shared state (a mutex, a condition variable and a boolean token).
 * Each waker holds that state, and park waits for the token and clears it.
 */
#include "vozizu/iopoll/parker.h"

namespace vozizu::iopoll {

Parker::Parker() : state_(std::make_shared<State>()) {}

Waker Parker::waker() const {
  return [state = state_] {
    {
      std::lock_guard lock(state->mutex);
      state->token = true;
    }
    state->woken.notify_one();
  };
}

void Parker::park() {
  std::unique_lock lock(state_->mutex);
  state_->woken.wait(lock, [this] { return state_->token; });
  state_->token = false;
}

}  // namespace vozizu::iopoll
