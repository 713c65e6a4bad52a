#pragma once
// An unbounded multi-producer, single-consumer channel that keeps the order of sending.
//
// Senders are counted: when the last `Sender` is gone and the queue is empty, a receive reports
// `Disconnected`. When the `Receiver` is gone, `send` drops the value and returns false. Senders never
// block for longer than the queue's mutex is held; the receiver blocks only in `recv_waiting`, through
// the wait its caller gives (a thread with an injected clock waits through that clock).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"

namespace vozizu::iopoll {

enum class RecvStatus { Value, Empty, Disconnected };

template <typename T>
struct Received {
  RecvStatus status;
  std::optional<T> value;
};

namespace detail {
template <typename T>
struct ChannelState {
  Mutex mutex;
  std::condition_variable changed;  // a value queued, or the last sender gone
  std::deque<T> queue VOZIZU_GUARDED_BY(mutex);
  std::size_t senders VOZIZU_GUARDED_BY(mutex) = 0;
  bool receiver_alive VOZIZU_GUARDED_BY(mutex) = true;
};
}  // namespace detail

template <typename T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    MutexLock lock(state_->mutex);
    ++state_->senders;
  }
  Sender(const Sender& other) : Sender(other.state_) {}
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() {
    if (state_) {
      MutexLock lock(state_->mutex);
      if (--state_->senders == 0) state_->changed.notify_all();
    }
  }

  // Queues the value; false (the value is dropped) when the receiver is gone.
  bool send(T value) const {
    MutexLock lock(state_->mutex);
    if (!state_->receiver_alive) {
      return false;
    }
    state_->queue.push_back(std::move(value));
    state_->changed.notify_all();
    return true;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      disconnect();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Receiver() { disconnect(); }

  // The next value without waiting, or why there is none.
  Received<T> try_recv() {
    MutexLock lock(state_->mutex);
    if (!state_->queue.empty()) {
      Received<T> received{RecvStatus::Value, std::move(state_->queue.front())};
      state_->queue.pop_front();
      return received;
    }
    return {state_->senders == 0 ? RecvStatus::Disconnected : RecvStatus::Empty, std::nullopt};
  }

  // The next value, waiting while the queue is empty and senders remain. `wait(lock, changed)` blocks
  // on `changed` with the queue's mutex held by `lock` (a `MutexLock`) and may return early (the queue
  // is checked again); it returns false to stop waiting, and the receive then reports `Empty`.
  template <typename Wait>
  Received<T> recv_waiting(Wait&& wait) {
    MutexLock lock(state_->mutex);
    for (;;) {
      if (!state_->queue.empty()) {
        Received<T> received{RecvStatus::Value, std::move(state_->queue.front())};
        state_->queue.pop_front();
        return received;
      }
      if (state_->senders == 0) return {RecvStatus::Disconnected, std::nullopt};
      if (!wait(lock, state_->changed)) return {RecvStatus::Empty, std::nullopt};
    }
  }

 private:
  void disconnect() {
    if (!state_) {
      return;
    }
    std::deque<T> dropped;  // destroyed outside the mutex
    MutexLock lock(state_->mutex);
    state_->receiver_alive = false;
    dropped.swap(state_->queue);
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace vozizu::iopoll
